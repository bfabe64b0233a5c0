/*
 * Runs the built game as a child process on SDL's offscreen video driver, lets it save a
 * screenshot and judges the scene by the pixels of that picture. The test first tries for a GL
 * context in its own process and skips when there is none. The child's exit status comes next,
 * with its stderr text as the failure message, and the image is read after that. The save, the
 * screenshot and the captured stderr all live in the fixture's scratch directory, which is removed
 * when the test ends.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/render/OffscreenGl.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Why the offscreen video driver gives no GL 3.3 context here; empty when it does.
std::string OffscreenGlProblem() {
    return OffscreenGl().problem;
}

// Runs the built executable (no shell) on the offscreen video driver; returns its exit status.
int RunOffscreen(const std::vector<std::string>& args, const fs::path& scratch, std::string& err) {
    // The inherited values of these two variables are dropped below, as a name that occurs twice
    // in an environment leaves it open which value the child reads.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) {
            env.push_back(entry);
        }
    }
    // These pointers lead into the strings of env, so env must not change until the spawn is done.
    // The list ends with a null pointer, as posix_spawn requires; rawArgv follows the same rules.
    std::vector<char*> rawEnv;
    for (auto& e : env) {
        rawEnv.push_back(e.data());
    }
    rawEnv.push_back(nullptr);
    std::vector<std::string> argv = {TOWERBALL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> rawArgv;
    for (auto& a : argv) {
        rawArgv.push_back(a.data());
    }
    rawArgv.push_back(nullptr);
    const fs::path errFile = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int status = -1;
    // Status stays -1 when the spawn fails, and a child ended by a signal gives -1 too, so neither
    // can pass for exit status 0.
    if (posix_spawn(&pid, TOWERBALL_BINARY, &actions, nullptr, rawArgv.data(), rawEnv.data()) == 0) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    err = text.str();
    return status;
}

uint32_t PixelAt(const SDL_Surface& image, int x, int y) {
    // Rows are stepped by pitch, the length of a row in bytes, which may be more than width * 4.
    const auto* row = static_cast<const uint8_t*>(image.pixels) + static_cast<size_t>(y) * image.pitch;
    const uint8_t* p = row + static_cast<size_t>(x) * 4;
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

class GLRendererSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        scratch = fs::temp_directory_path() / ("towerball-gl-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch;
};

// The game scene drawn for two seconds on the offscreen driver must come out as a picture, not
// as the camera's clear: many colours, and the hard edges of the arena across the middle third.
TEST_F(GLRendererSmoke, GameSceneScreenshotShowsTheArena) {
    if (const std::string problem = OffscreenGlProblem(); !problem.empty()) {
        GTEST_SKIP() << "the offscreen video driver gives no OpenGL 3.3 context: " << problem;
    }
    const fs::path shot = scratch / "shot.png";
    std::string err;
    const int status = RunOffscreen({"--scene", "Game", "--frames", "120", "--seed", "5", "--save",
                                     (scratch / "save.db").string(), "--screenshot", shot.string()},
                                    scratch, err);
    ASSERT_EQ(status, 0) << err;
    ASSERT_TRUE(fs::exists(shot)) << err;

    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is what PixelAt
    // reads.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 540);
    EXPECT_EQ(image->h, 960);

    std::set<uint32_t> colours;
    for (int y = 0; y < image->h; y += 2) {
        for (int x = 0; x < image->w; x += 2) {
            colours.insert(PixelAt(*image, x, y));
        }
    }
    EXPECT_GT(colours.size(), 500u) << "a handful of colours is a clear, not a scene";

    // A gradient and a vignette change smoothly; only drawn geometry makes hard edges.
    int edges = 0;
    // For a height of 960 these are rows 320 to 639. Each pixel is compared with its left
    // neighbour, so x starts at 1.
    for (int y = image->h / 3; y < image->h * 2 / 3; ++y) {
        for (int x = 1; x < image->w; ++x) {
            const uint32_t a = PixelAt(*image, x - 1, y);
            const uint32_t b = PixelAt(*image, x, y);
            int jump = 0;
            // Sums the change of blue, green and red. From 0x102030 to 0x302010 that is 32 + 0 +
            // 32 = 64, just enough to count as an edge.
            for (int shift = 0; shift <= 16; shift += 8) {
                jump +=
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            }
            edges += jump > 60 ? 1 : 0;
        }
    }
    EXPECT_GT(edges, 300) << "the middle third has no shapes in it, only the sky";
    SDL_FreeSurface(image);
}

}  // namespace
