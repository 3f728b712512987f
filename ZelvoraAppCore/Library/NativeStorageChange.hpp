#pragma once

namespace zelvora::NativeStorageChange {

// The notification a library controller posts after it created, updated or deleted a local
// entry, for the other windows of this process. One name serves the chain and graphs libraries;
// the change object's "workspace" member tells them apart.
inline constexpr char notificationName[] = "ZelvoraNativeStorageChanged";
// User information: the change object's UTF-8 JSON text as bytes, and the posting controller's
// sender id as text.
inline constexpr char changeKey[] = "change";
inline constexpr char senderKey[] = "nativeLibrarySender";

} // namespace zelvora::NativeStorageChange
