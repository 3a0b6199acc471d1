// Which keys and habits the editor follows: its own (the default), or Tiled's where they differ,
// with a desktop editor's saving, prompts and view. Chosen by --keys; the screens below the
// editor are handed it.
#pragma once

#include <cstdint>

enum class KeyProfile : uint8_t { classic, tiled };

constexpr const char* profile_name(KeyProfile p) { return p == KeyProfile::tiled ? "tiled" : "classic"; }
