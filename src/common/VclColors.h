#pragma once
// Colour numbers as the language script and the form layouts write them: $00BBGGRR for a plain
// colour, $FF0000nn for the system colour with index nn, plus the two markers clNone and
// clDefault. Here they become QColors, system colours taken from the application palette.

#include <QColor>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <optional>

inline constexpr int32_t clSystemColor = static_cast<int32_t>(0xFF000000u);
inline constexpr int32_t clNone = 0x1FFFFFFF;
inline constexpr int32_t clDefault = 0x20000000;

// The number of a colour constant (clRed, clBtnFace, ...), letter case ignored.
std::optional<int32_t> VclColorIdentToInt(const QString& ident);

// The colour a number stands for. clDefault gives the palette's colour for defaultRole,
// clNone a transparent colour; an unknown system colour index gives nothing.
std::optional<QColor> VclColorToQColor(int32_t color, const QPalette& palette,
                                       QPalette::ColorRole defaultRole);
