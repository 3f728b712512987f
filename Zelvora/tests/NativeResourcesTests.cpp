// Where the application's resource folder lies.
#include <gtest/gtest.h>

#include "Shell/NativeResources.hpp"

namespace native_resources_tests {
namespace {

TEST(NativeResources, TheFolderLiesBelowTheResourcesOrTheBundle) {
  EXPECT_EQ(nativeResourcesURL(NativeBundle{"/Apps/Zelvora.app", std::nullopt}),
            std::filesystem::path("/Apps/Zelvora.app/Contents/Resources/NativeResources/"));
  EXPECT_EQ(nativeResourcesURL(NativeBundle{"/Apps/Zelvora.app", "/opt/zelvora"}),
            std::filesystem::path("/opt/zelvora/NativeResources/"));
  // The build's copy beside the programs.
  EXPECT_TRUE(std::filesystem::exists(nativeResourcesURL(NativeBundle::main()) / "README.md"));
}

}  // namespace
}  // namespace native_resources_tests
