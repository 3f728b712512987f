#pragma once
// How a switch item takes part in the workspace switch: `content` cross-fades with a blur (and
// moves when the other workspace has the same key); `steady` and `rule` show only the incoming
// copy gliding from the outgoing copy's place when both workspaces have the key, else cross-fade
// without blur; `stationary` never moves or fades, and only the incoming copy shows during a switch.

enum class WorkspaceSwitchInk { content, steady, rule, stationary };
