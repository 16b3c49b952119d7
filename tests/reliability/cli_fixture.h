// A private working folder for one CLI test with a few valid images in it,
// and helpers to write and read its files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/raster.h"
#include "tests/support/cli_runner.h"

namespace lumora::testing {

// A busy 8- or 24-bit image (8-bit with a grey palette), so that both methods
// move every selected block.
Raster TexturedImage(int width, int height, PixelFormat format);

class CliFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    void write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;
    // Names in the folder, sorted.
    std::vector<std::string> entries() const;

    CliResult run(const std::vector<std::string>& args, const CliLimits& limits = {}) const {
        return RunCli(args, dir_, limits);
    }

    std::filesystem::path dir_;
};

// Arguments of the DCT method with a strength, for embed.
std::vector<std::string> DctEmbed(const std::string& host, const std::string& out);

// `args` followed by `more`.
std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string>& more);

}  // namespace lumora::testing
