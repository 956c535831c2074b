/*
 * Checks ReadSmallFile on real paths: a regular file within the cap is read whole, and the other
 * cases are refused with a reason and empty text. Each test gets its own temporary folder, which
 * Write fills and TearDown removes.
 */
#include "platform/core/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fc {
namespace {

class ReadSmallFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, copied
        // after the call.
        char name[] = "/tmp/fc_read_file_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(ReadSmallFileTest, ReadsARegularFileUpToTheCap) {
    std::string text, error;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "x".
    ASSERT_TRUE(ReadSmallFile(Write("a.csv", std::string("x\0y\n", 4)), 4, &text, &error)) << error;
    EXPECT_EQ(text, std::string("x\0y\n", 4)) << "a file of exactly the cap cut short";
    ASSERT_TRUE(ReadSmallFile(Write("empty", ""), 4, &text, &error)) << error;
    EXPECT_EQ(text, "");
}

TEST_F(ReadSmallFileTest, RefusesAtOnceWhatIsNotASmallRegularFile) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* fault;  // what reading it would do
        std::string path;
        const char* error;  // part of the reason
    };
    const Case cases[] = {
        {"a file past the cap read whole", Write("big", "12345"), "is larger than 4 bytes"},
        {"/dev/zero read until memory runs out", "/dev/zero", "/dev/zero is not a regular file"},
        {"a FIFO with no writer blocks for ever", fifo, "is not a regular file"},
        {"a folder read as text", dir_, "is not a regular file"},
        {"a missing file read as empty", dir_ + "/none", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Starts as "old" to show that a refusal clears the text rather than leaving it as it was.
        std::string text = "old", error;
        EXPECT_FALSE(ReadSmallFile(c.path, 4, &text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(text, "");
    }
}

}  // namespace
}  // namespace fc
