/*
 * Reads board text as a sequence of slash codes and builds on that reading. ScanCode reads the
 * character or code at one position, and ScanText chains it so that each code starts where the
 * previous one's length ends. TextElements, AttributesAtEnd and PlainOfText each walk that
 * sequence. The remaining functions do three jobs: write code texts in fixed forms, escape stop
 * text or typed text into board text, and look up field samples and captions in a static table.
 */
#include "scripts/BoardText.h"

#include <cstdio>

#include "fonts/ProgramCodes.h"
#include "platform/Text.h"

namespace tablo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal argument of n digits at pos; -1 when a character is not a digit.
int Digits(std::string_view text, size_t pos, int n) {
    int v = 0;
    // The caller keeps pos + n inside the text; ScanCode calls this only after checking that the
    // whole code fits.
    for (int i = 0; i < n; ++i) {
        const char c = text[pos + i];
        if (!IsDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

TTextCode ScanCode(std::string_view text, size_t pos) {
    TTextCode c;
    c.pos = pos;
    const unsigned char ch = static_cast<unsigned char>(text[pos]);
    // Any byte other than "/" is one Plain code whose value is the unsigned byte, so bytes from
    // 0x80 up give 128..255.
    if (ch != '/') {
        c.kind = TCodeKind::Plain;
        c.length = 1;
        c.value = ch;
        return c;
    }
    const size_t left = text.size() - pos;
    // A lone "/" at the very end becomes Incomplete with length 1.
    if (left < 2) {
        c.kind = TCodeKind::Incomplete;
        c.length = left;
        return c;
    }
    const char letter = text[pos + 1];
    int args = 0;
    switch (letter) {
        case '/': c.kind = TCodeKind::Slash; break;
        case 'C':
        case 'c':
            c.kind = TCodeKind::Colour;
            args = 1;
            break;
        case 'E':
        case 'e':
            c.kind = TCodeKind::Alt;
            args = 1;
            break;
        case 'F':
        case 'f':
            c.kind = TCodeKind::Font;
            args = 3;
            break;
        case 'T':
        case 't':
            c.kind = TCodeKind::Field;
            args = 2;
            break;
        case '#':
            c.kind = TCodeKind::Number;
            args = 3;
            break;
        default: c.kind = TCodeKind::Ignored; break;
    }
    // The letter fixes the length, so "/F007" takes 5 bytes. If that runs past the end, the code
    // becomes Incomplete over the rest: "/F0" at the end gives length 3, which lets ScanText still
    // land exactly on the end.
    c.length = 2 + static_cast<size_t>(args);
    if (c.length > left) {
        c.kind = TCodeKind::Incomplete;
        c.length = left;
        return c;
    }
    // Alt takes the next byte as it is, even "/". A numeric argument with a non-digit gives valid
    // false and value 0, so "/Cx" reads as colour 0.
    if (c.kind == TCodeKind::Slash)
        c.value = '/';
    else if (c.kind == TCodeKind::Alt)
        c.value = static_cast<unsigned char>(text[pos + 2]);
    else if (args > 0) {
        const int v = Digits(text, pos + 2, args);
        c.valid = v >= 0;
        c.value = v < 0 ? 0 : v;
    }
    return c;
}

std::vector<TTextCode> ScanText(std::string_view text) {
    std::vector<TTextCode> out;
    // Every code takes at least one byte, so the loop always advances, and the lengths add up to
    // the text size.
    for (size_t pos = 0; pos < text.size();) {
        out.push_back(ScanCode(text, pos));
        pos += out.back().length;
    }
    return out;
}

std::vector<TTextElement> TextElements(std::string_view text) {
    std::vector<TTextElement> out;
    // Font and colour carry over from element to element. begin only remembers the first invisible
    // code since the last visible one. Example: "/C1/F002A" gives one element with begin 0,
    // codePos 8, end 9, colour 1 and font 2.
    uint8_t font = 0, colour = 0;
    size_t begin = 0;
    bool haveBegin = false;
    for (const TTextCode& c : ScanText(text)) {
        if (c.kind == TCodeKind::Colour) {
            if (!haveBegin) begin = c.pos, haveBegin = true;
            colour = static_cast<uint8_t>(c.value);
        } else if (c.kind == TCodeKind::Font) {
            if (!haveBegin) begin = c.pos, haveBegin = true;
            font = static_cast<uint8_t>(c.value);
        } else if (c.Visible()) {
            TTextElement e;
            e.begin = haveBegin ? begin : c.pos;
            e.codePos = c.pos;
            e.end = c.pos + c.length;
            e.code = c;
            e.font = font;
            e.colour = colour;
            out.push_back(e);
            haveBegin = false;
        } else {
            // Ignored and incomplete codes take no room; they travel with the following element.
            if (!haveBegin) begin = c.pos, haveBegin = true;
        }
    }
    return out;
}

std::pair<uint8_t, uint8_t> AttributesAtEnd(std::string_view text) {
    uint8_t font = 0, colour = 0;
    // The last code of each kind wins; a code with a non-numeric argument sets 0.
    for (const TTextCode& c : ScanText(text)) {
        if (c.kind == TCodeKind::Colour) colour = static_cast<uint8_t>(c.value);
        if (c.kind == TCodeKind::Font) font = static_cast<uint8_t>(c.value);
    }
    return {font, colour};
}

std::string FontCode(uint8_t selector) {
    // Always three digits: selector 7 gives "/F007".
    return {'/', 'F', static_cast<char>('0' + selector / 100), static_cast<char>('0' + selector / 10 % 10),
            static_cast<char>('0' + selector % 10)};
}

// Only the last digit is kept: 12 gives "/C2".
std::string ColourCode(uint8_t colour) { return "/C" + std::to_string(colour % 10); }

std::string AltCode(char key) { return std::string("/E") + key; }

std::string NumberCode(int number) {
    char buf[8];
    // A negative number becomes 0, and a number above 999 keeps its last three digits: 1234 gives
    // "/#234".
    std::snprintf(buf, sizeof buf, "/#%03d", number < 0 ? 0 : number % 1000);
    return buf;
}

std::string FieldCode(int field) {
    char buf[8];
    // Same rule with two digits: 105 gives "/T05".
    std::snprintf(buf, sizeof buf, "/T%02d", field < 0 ? 0 : field % 100);
    return buf;
}

namespace {
struct TFieldInfo {
    int field;
    const char* caption;
    const char* sample;
};
// Field 10 has no entry, so it gets an empty sample and caption.
const TFieldInfo kFields[] = {
    {0, "ЧЧ (Часы)", "ЧЧ"},
    {1, "ММ (Минуты)", "ММ"},
    {2, "СС (Секунды)", "СС"},
    {3, "ДД (День)", "ДД"},
    {4, "мм (Месяц)", "мм"},
    {5, "ГГ (Год)", "ГГ"},
    {6, "+Т0 (Внешний датчик)", "+Т0"},
    {7, "ВВ (Влажность)", "ВВ"},
    {8, "ДДД (Давление)", "ДДД"},
    {9, "+Т1 (Внутренний датчик 1)", "+Т1"},
    {11, "+Т2 (Внутренний датчик 2)", "+Т2"},
    {12, "+Т3 (Внутренний датчик 3)", "+Т3"},
    {13, "Данные", "0123456789"},
    {kFieldWeekdayName, "ДЕНЬ НЕДЕЛИ", ""},
    {kFieldMonthName, "МЕСЯЦ", ""},
};
const TFieldInfo* FieldInfo(int field) {
    for (const auto& f : kFields)
        if (f.field == field) return &f;
    return nullptr;
}
}  // namespace

std::string FieldSample(int field) {
    const TFieldInfo* f = FieldInfo(field);
    return f ? Cp(f->sample) : std::string();
}

std::string FieldCaption(int field) {
    const TFieldInfo* f = FieldInfo(field);
    return f ? Cp(f->caption) : std::string();
}

const std::vector<int>& DataMenuFields() {
    // Field 9 comes before field 7 in the menu.
    static const std::vector<int> fields{0, 1, 2, 3, 4, 5, 6, 9, 7};
    return fields;
}

std::string EscapeStopText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The key byte after the marker is copied unescaped. A marker with nothing after it falls
        // through to the last branch.
        if (static_cast<unsigned char>(c) == kAltMarker && i + 1 < text.size()) {
            // The key follows as it is, also a "/": "/E/" is the Alt glyph of "/".
            out += "/E";
            out += text[++i];
        } else if (c == '/') {
            out += "//";
        } else {
            out += c;  // a marker at the very end stays a plain "•"
        }
    }
    return out;
}

std::string EscapePlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes below 0x20 (tab, CR, LF) become spaces; bytes from 0x80 up are kept.
        if (c == '/')
            out += "//";
        else if (u < 0x20)
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string PlainOfText(std::string_view boardText) {
    std::string out;
    for (const TTextCode& c : ScanText(boardText)) {
        // Colour, font, ignored and incomplete codes add nothing. A number code becomes "#"
        // whatever its value. A field code whose argument is not numeric has value 0 and so shows
        // the sample of field 0.
        switch (c.kind) {
            case TCodeKind::Plain:
            case TCodeKind::Slash:
            case TCodeKind::Alt: out += static_cast<char>(c.value); break;
            case TCodeKind::Number: out += '#'; break;
            case TCodeKind::Field: out += FieldSample(c.value); break;
            default: break;
        }
    }
    return out;
}

size_t DisplayLength(std::string_view text) {
    size_t n = 0;
    // A marker-key pair therefore counts as one character.
    for (const char c : text)
        if (static_cast<unsigned char>(c) != kAltMarker) ++n;
    return n;
}

std::string PadText(std::string_view text, int width, bool centre, char fill) {
    if (width <= 0) return {};
    // The text is cut to width first, so the centring term never goes negative. Example: width 5,
    // centred "abc" gives (5-3+1)/2 = 1 fill character, then "abc", then one more fill: " abc ".
    std::string s(text.substr(0, static_cast<size_t>(width)));
    std::string out;
    if (centre) out.assign((static_cast<size_t>(width) - s.size() + 1) / 2, fill);
    out += s;
    if (out.size() < static_cast<size_t>(width)) out.append(static_cast<size_t>(width) - out.size(), fill);
    return out;
}

}  // namespace tablo
