#pragma once
// The identifiers under which a library card's two controls register as modal openers: the
// entry's id appended unchanged, so focus can return to the very card that opened a form.

#include <string>
#include <string_view>

inline std::string libraryEditLauncherID(std::string_view entryID) { return "library-edit-" + std::string(entryID); }
inline std::string libraryDeleteLauncherID(std::string_view entryID) { return "library-delete-" + std::string(entryID); }
