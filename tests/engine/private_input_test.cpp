#include "engine/converter_inputs.h"
#include "tests/test_support.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The converter reads a link to the file, made once: a file saved again
// under its name (a new file renamed over the old, as editors save, then
// the window's Reload) must give the converter the version saved, not the
// one first linked.
TEST(PrivateInput, IsMadeOncePerVersionOfTheFile)
{
    test::Scratch_Dir dir;
    const std::string file = dir / "plan.bmp";
    test::Write_File(file, "first version");
    const std::string first = Private_Input_Name(file);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Private_Input_Name(file), first);
    EXPECT_EQ(test::Read_File(first), "first version");

    test::Write_File(dir / "plan.bmp.saving", "second, longer version");
    fs::rename(dir / "plan.bmp.saving", file);
    const std::string second = Private_Input_Name(file);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(test::Read_File(second), "second, longer version");
    EXPECT_EQ(test::Read_File(file), "second, longer version");
}
