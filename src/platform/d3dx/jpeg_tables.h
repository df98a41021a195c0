// A guard in front of the JPEG decoder: stb_image trusts the code counts of
// a Huffman table and writes past its tables when they add up to more than
// the 256 codes a table can hold.
#pragma once

#include <cstdint>
#include <vector>

// Whether the decoder takes the file for a JPEG: FF bytes, then D8.
bool IsJpeg(const std::vector<uint8_t>& bytes);

// Whether some Huffman table of the file, read the way the decoder reads
// them, holds more than 256 codes. Every FF C4 pair counts as the start of a
// table segment, wherever it stands: the decoder can arrive at any of them.
bool HasOversizedHuffmanTable(const std::vector<uint8_t>& bytes);
