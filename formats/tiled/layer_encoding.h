// How a tile layer's gids are stored: CSV text, or base64 of raw or compressed bytes.
#pragma once

enum class LayerEncoding { csv, base64, base64_zlib, base64_gzip };
