#pragma once
// The pointer over a disabled plain button: the pointing hand, the default arrow, or the
// not-allowed sign.

enum class WorkspaceDisabledButtonCursor { pointer, arrow, notAllowed };
