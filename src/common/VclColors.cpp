/*
 * Turns colour names into colour numbers and colour numbers into QColors. A name is looked up in a
 * fixed table. A number is tested first for the two markers, then for a system index, which is
 * resolved through a role of the palette passed in, and is otherwise split into its colour bytes.
 * No state is kept, so the same system number follows whatever palette the caller hands over.
 */
#include "common/VclColors.h"

#include <array>

namespace {

// One table row; the name is a Latin-1 literal, so it can be compared without building a QString
// for each row.
struct ColorIdent {
    const char* name;
    int32_t value;
};

// Puts the index into the low byte below a high byte of FF: sys(15) is 0xFF00000F, a negative
// number as int32_t.
constexpr int32_t sys(int32_t index) { return clSystemColor | index; }

// Plain values have blue in the high place and red in the low one: clSkyBlue, 0xF0CAA6, is red
// 166, green 202, blue 240. Some names share a number, such as clGray and clDkGray, so a number
// does not lead back to a single name.
constexpr std::array kColorIdents{
    ColorIdent{"clBlack", 0x000000},       ColorIdent{"clMaroon", 0x000080},
    ColorIdent{"clGreen", 0x008000},       ColorIdent{"clOlive", 0x008080},
    ColorIdent{"clNavy", 0x800000},        ColorIdent{"clPurple", 0x800080},
    ColorIdent{"clTeal", 0x808000},        ColorIdent{"clGray", 0x808080},
    ColorIdent{"clSilver", 0xC0C0C0},      ColorIdent{"clRed", 0x0000FF},
    ColorIdent{"clLime", 0x00FF00},        ColorIdent{"clYellow", 0x00FFFF},
    ColorIdent{"clBlue", 0xFF0000},        ColorIdent{"clFuchsia", 0xFF00FF},
    ColorIdent{"clAqua", 0xFFFF00},        ColorIdent{"clLtGray", 0xC0C0C0},
    ColorIdent{"clDkGray", 0x808080},      ColorIdent{"clWhite", 0xFFFFFF},
    ColorIdent{"clMoneyGreen", 0xC0DCC0},  ColorIdent{"clSkyBlue", 0xF0CAA6},
    ColorIdent{"clCream", 0xF0FBFF},       ColorIdent{"clMedGray", 0xA4A0A0},
    ColorIdent{"clNone", clNone},          ColorIdent{"clDefault", clDefault},
    ColorIdent{"clScrollBar", sys(0)},     ColorIdent{"clBackground", sys(1)},
    ColorIdent{"clActiveCaption", sys(2)}, ColorIdent{"clInactiveCaption", sys(3)},
    ColorIdent{"clMenu", sys(4)},          ColorIdent{"clWindow", sys(5)},
    ColorIdent{"clWindowFrame", sys(6)},   ColorIdent{"clMenuText", sys(7)},
    ColorIdent{"clWindowText", sys(8)},    ColorIdent{"clCaptionText", sys(9)},
    ColorIdent{"clActiveBorder", sys(10)}, ColorIdent{"clInactiveBorder", sys(11)},
    ColorIdent{"clAppWorkSpace", sys(12)}, ColorIdent{"clHighlight", sys(13)},
    ColorIdent{"clHighlightText", sys(14)}, ColorIdent{"clBtnFace", sys(15)},
    ColorIdent{"clBtnShadow", sys(16)},    ColorIdent{"clGrayText", sys(17)},
    ColorIdent{"clBtnText", sys(18)},      ColorIdent{"clInactiveCaptionText", sys(19)},
    ColorIdent{"clBtnHighlight", sys(20)}, ColorIdent{"cl3DDkShadow", sys(21)},
    ColorIdent{"cl3DLight", sys(22)},      ColorIdent{"clInfoText", sys(23)},
    ColorIdent{"clInfoBk", sys(24)},       ColorIdent{"clHotLight", sys(26)},
    ColorIdent{"clGradientActiveCaption", sys(27)},
    ColorIdent{"clGradientInactiveCaption", sys(28)},
    ColorIdent{"clMenuHighlight", sys(29)}, ColorIdent{"clMenuBar", sys(30)},
};

// The group is needed beside the role because some system colours differ only by state: index 8
// and index 17 both use Text, the first from the Active group, the second from the Disabled one.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette role nearest to each system colour index; index 25 has no colour.
std::optional<SystemRole> SystemColorRole(int32_t index)
{
    using P = QPalette;
    // There are more system colours than fitting palette roles, so several indices share one: 2,
    // 13, 27 and 29 all give the active Highlight, and 1, 4, 10 and 30 the active Window.
    switch (index) {
    case 0: return SystemRole{P::Active, P::Button};            // scroll bar
    case 1: return SystemRole{P::Active, P::Window};            // desktop
    case 2: return SystemRole{P::Active, P::Highlight};         // active caption
    case 3: return SystemRole{P::Inactive, P::Mid};             // inactive caption
    case 4: return SystemRole{P::Active, P::Window};            // menu
    case 5: return SystemRole{P::Active, P::Base};              // window (edit fields)
    case 6: return SystemRole{P::Active, P::Shadow};            // window frame
    case 7: return SystemRole{P::Active, P::WindowText};        // menu text
    case 8: return SystemRole{P::Active, P::Text};              // window text
    case 9: return SystemRole{P::Active, P::HighlightedText};   // caption text
    case 10: return SystemRole{P::Active, P::Window};           // active border
    case 11: return SystemRole{P::Inactive, P::Window};         // inactive border
    case 12: return SystemRole{P::Active, P::Dark};             // application work space
    case 13: return SystemRole{P::Active, P::Highlight};
    case 14: return SystemRole{P::Active, P::HighlightedText};
    case 15: return SystemRole{P::Active, P::Button};           // button face
    case 16: return SystemRole{P::Active, P::Dark};             // button shadow
    case 17: return SystemRole{P::Disabled, P::Text};           // grey text
    case 18: return SystemRole{P::Active, P::ButtonText};
    case 19: return SystemRole{P::Inactive, P::WindowText};     // inactive caption text
    case 20: return SystemRole{P::Active, P::Light};            // button highlight
    case 21: return SystemRole{P::Active, P::Shadow};           // 3D dark shadow
    case 22: return SystemRole{P::Active, P::Midlight};         // 3D light
    case 23: return SystemRole{P::Active, P::ToolTipText};
    case 24: return SystemRole{P::Active, P::ToolTipBase};
    case 26: return SystemRole{P::Active, P::Link};             // hot light
    case 27: return SystemRole{P::Active, P::Highlight};        // gradient active caption
    case 28: return SystemRole{P::Inactive, P::Mid};            // gradient inactive caption
    case 29: return SystemRole{P::Active, P::Highlight};        // menu highlight
    case 30: return SystemRole{P::Active, P::Window};           // menu bar
    // Reached by index 25 and by everything from 31 up; the caller passes a single byte, so 255 is
    // the highest.
    default: return std::nullopt;
    }
}

} // namespace

std::optional<int32_t> VclColorIdentToInt(const QString& ident)
{
    for (const ColorIdent& c : kColorIdents) {
        // The whole name must match apart from letter case: "CLRED" is found, while a name with a
        // space around it is not.
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    return std::nullopt;
}

std::optional<QColor> VclColorToQColor(int32_t color, const QPalette& palette,
                                       QPalette::ColorRole defaultRole)
{
    // Both markers must be caught before the bytes are split. Their high byte is not FF, so they
    // would pass as plain colours: clNone as white, from its low bytes FFFFFF, and clDefault as
    // black.
    if (color == clNone)
        return QColor(Qt::transparent);
    // The Active group is used whatever the state of the widget that will show the colour.
    if (color == clDefault)
        return palette.color(QPalette::Active, defaultRole);
    // System numbers are negative as int32_t; the unsigned copy lets the masks and shifts below
    // work on the bare bits without a sign.
    const auto bits = static_cast<uint32_t>(color);
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        const std::optional<SystemRole> role = SystemColorRole(static_cast<int32_t>(bits & 0xFFu));
        // The two middle bytes must be zero: 0xFF00000F is the button face, but 0xFF00010F gives
        // nothing although its low byte is also 15.
        if (!role || (bits & 0x00FFFF00u) != 0)
            return std::nullopt;
        return palette.color(role->group, role->role);
    }
    // Plain colours keep red in the low byte; the high byte (palette index flags) is dropped.
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}
