#pragma once
// Ref.txt beside the program (written by a CD export): key=value lines, read by the version
// file's reader; the installation takes its "RefEMail".

#include <QString>

#include <optional>

inline constexpr const char* RefFileName = "Ref.txt";

// The "RefEMail" value of Ref.txt in folder (empty when the key is missing); none when the
// file does not exist or cannot be read.
std::optional<QString> RefEMailOf(const QString& folder);
