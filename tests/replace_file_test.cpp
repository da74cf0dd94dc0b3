/*
 * Tests files::write_shade_file, which is given only the table and writes shades.dat in the
 * current directory. Each check therefore runs inside a fresh scratch directory made current by
 * working_dir. Whatever stood under the name, even a symbolic link, must end as a regular file
 * holding the table. The new file's mode must follow the umask, and a failed write must leave the
 * directory as it found it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/shade_file.hpp"
#include "fixtures.hpp"

namespace shadegen::testing {
namespace {

table_bytes counting_table()
{
    table_bytes t{};
    // Bytes vary with position, and i / 256 shifts each row, so a shifted or partial write shows:
    // entry 257 holds (1799 + 1) % 256 = 8.
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return t;
}

std::vector<std::uint8_t> bytes_of(const table_bytes& t) { return {t.begin(), t.end()}; }

TEST(ShadeFile, ReplacesWhateverStoodUnderTheName)
{
    const table_bytes table = counting_table();
    struct earlier {
        const char* what;
        void (*make)(const scratch_dir&);
    };
    const earlier cases[] = {
        {"nothing", [](const scratch_dir&) {}},
        {"a longer file",
         [](const scratch_dir& d) { write_bytes(d / "shades.dat", std::vector<std::uint8_t>(100000, 9)); }},
        {"a shorter file",
         [](const scratch_dir& d) {
             write_bytes(d / "shades.dat", {1, 2, 3});
         }},
        {"a link to another file",
         [](const scratch_dir& d) {
             write_bytes(d / "other.dat", {4, 5, 6});
             std::filesystem::create_symlink("other.dat", d / "shades.dat");
         }},
        {"a dangling link",
         [](const scratch_dir& d) { std::filesystem::create_symlink("nowhere/x", d / "shades.dat"); }},
    };
    for (const auto& c : cases) {
        scratch_dir dir;
        c.make(dir);
        const working_dir inside(dir.path());
        ASSERT_TRUE(files::write_shade_file(table)) << c.what;
        // A link under the name is replaced, not followed, so other.dat must keep 4, 5, 6.
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "shades.dat")) << c.what;
        EXPECT_EQ(read_bytes(dir / "shades.dat"), bytes_of(table)) << c.what;
        if (std::filesystem::exists(dir / "other.dat")) {
            EXPECT_EQ(read_bytes(dir / "other.dat"), (std::vector<std::uint8_t>{4, 5, 6})) << c.what;
        }
    }
}

TEST(ShadeFile, NewFileHasTheUsualPermissions)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        scratch_dir dir;
        const working_dir inside(dir.path());
        // The old umask is put back before any assertion, so a failing check cannot leave the
        // process's umask changed for later tests.
        const mode_t previous = ::umask(mask);
        const bool written = files::write_shade_file(counting_table());
        ::umask(previous);
        ASSERT_TRUE(written);
        struct stat info {};
        ASSERT_EQ(::stat("shades.dat", &info), 0);
        // 0666 & ~022 is 0644, ~077 gives 0600 and ~002 gives 0664.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

TEST(ShadeFile, FailureLeavesNoTemporaryFile)
{
    scratch_dir dir;
    // A directory under the name makes the write fail, and it must survive with its contents.
    std::filesystem::create_directory(dir / "shades.dat");
    write_bytes(dir / "shades.dat" / "keep", {1});
    const working_dir inside(dir.path());
    EXPECT_FALSE(files::write_shade_file(counting_table()));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"shades.dat"});
    EXPECT_EQ(read_bytes(dir / "shades.dat" / "keep"), std::vector<std::uint8_t>{1});
}

}  // namespace
}  // namespace shadegen::testing
