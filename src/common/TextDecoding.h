#pragma once
// Turns the bytes of a text file the program reads into a string: UTF-8 when the bytes are
// valid UTF-8 (a leading byte-order mark is dropped), otherwise Windows-1252.

#include <QByteArray>
#include <QString>

QString DecodeText(const QByteArray& bytes);
// Windows-1252 alone; bytes that code page leaves undefined map to the C1 control of that value.
QString DecodeWindows1252(const QByteArray& bytes);
