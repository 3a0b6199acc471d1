// A test of the tilemap-tool binary: Allegro's system for the files the test reads back, a
// scratch folder, and the default data.dat the build makes.
#pragma once

#ifndef ALLEGRO_NO_MAGIC_MAIN
#define ALLEGRO_NO_MAGIC_MAIN
#endif
#include <allegro.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

class ToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        }
    }
    ScratchDir dir;
    const std::string data = std::filesystem::absolute("data.dat").string();
};
