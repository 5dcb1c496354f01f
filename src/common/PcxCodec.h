#pragma once
// Reading PCX pictures: 1, 2, 4 and 8 bits per pixel in one plane (with the header's or the
// trailing 256-colour palette), two to four 1-bit planes (up to 16 colours), and three or four
// 8-bit planes (RGB, RGBA), run-length encoded or plain. Up to 16 colours take the header's
// palette, or the standard one when the header's is all black. Every size comes from the file, so each one is
// checked before anything is allocated.
// Writing them (the PCX picture of a scanned page): 1-bit pictures as one 1-bit plane, palette
// and grey pictures as one 8-bit plane with the 256-colour palette, every other picture as three
// 8-bit planes, always run-length encoded, with the resolution in dots per inch.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

// Pictures larger than this in decoded bytes are refused as if damaged.
constexpr int64_t kPictureByteLimit = int64_t(512) * 1024 * 1024;

// The file starts like a PCX picture (checks the header only).
bool LooksLikePcx(const QByteArray& head);

// Decodes data into image, with the header's resolution when it has one; false with a short English reason when the bytes are no PCX picture
// the codec reads, are cut short, or decode larger than kPictureByteLimit.
bool DecodePcx(const QByteArray& data, QImage& image, QString* error = nullptr);

// The largest width or height a PCX header can hold.
constexpr int kPcxMaxSide = 65535;

// Encodes image as PCX into data; false with a short English reason when it is null or too large.
// Alpha is dropped; a 1-bit picture keeps which of its two colours is the darker one.
bool EncodePcx(const QImage& image, QByteArray& data, QString* error = nullptr);
