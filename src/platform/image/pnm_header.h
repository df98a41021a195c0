// A guard in front of the portable any-map decoder of stb_image, which reads
// the numbers of a PGM or PPM header into an int with no bound (a number of
// ten digits or more overflows it), reads 16-bit samples in the wrong byte
// order, past the end of its buffer once converted to four channels, and
// takes a file that ends before its pixels do with the rest left as it
// found the memory.
#pragma once

#include <cstdint>
#include <vector>

enum class PnmHeader { NotPnm, Fine, NumberTooLong, SixteenBitSamples };

// What the header of a binary PGM or PPM ("P5", "P6") holds, read the way
// the decoder reads it (whitespace and comments between its width, height
// and largest value).
PnmHeader CheckPnmHeader(const std::vector<uint8_t>& bytes);

// Whether a binary PGM or PPM of 8-bit samples ends before the pixel bytes
// its header describes (one blank after the largest value, then width x
// height samples of one or three bytes). Other files are never short here.
bool PnmEndsBeforeItsPixels(const std::vector<uint8_t>& bytes);
