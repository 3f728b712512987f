#pragma once
// The environment values through which the widgets inside a catalogue card reach the card morph:
// the registry (none by default) and the card's morph id ("" by default: not inside a morphing
// card). A preview registers itself only with a non-empty id and a registry.

#include <QWidget>

#include <string>

class WorkspaceCardMorphRegistry;

namespace WorkspaceCardMorphEnvironment {

inline constexpr const char* registryKey = "workspaceCardMorphRegistry";
inline constexpr const char* cardIDKey = "workspaceCardMorphID";

WorkspaceCardMorphRegistry* registry(const QWidget* reader);
void setRegistry(QWidget* carrier, WorkspaceCardMorphRegistry* registry);
std::string cardID(const QWidget* reader);
void setCardID(QWidget* carrier, const std::string& cardID);

}  // namespace WorkspaceCardMorphEnvironment
