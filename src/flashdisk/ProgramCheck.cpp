// A board program checked as the board will meet it: first its bytes are decoded (the width byte, the
// blocks, the texts with their fonts, colours and fields, the effects), so that damage is named with the
// byte where it lies; then it is played on the board's interpreter against a virtual clock.
//
// Every block is played once: the program's frame repeats its content 255 times and a block may repeat
// for ever, but the bytes run are the same on every pass, so one pass tells whether the program plays.
// The vertical scrolling effect, which the interpreter does not draw, is played as a vertical slide of
// the same length in bytes.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "flashdisk/ContentChecks.h"
#include "fonts/BoardPlayer.h"
#include "fonts/FontsLib.h"
#include "fonts/ProgramCodes.h"

namespace tablo {

namespace {

constexpr int kBoundMs = 10 * 60 * 1000;  // ten minutes on the virtual clock
constexpr int kBoundCycles = 200000;

struct TProgramFault {
    std::string what;
    size_t at;  // byte of the program, the width byte being byte 0
};

std::string Describe(const TProgramFault& fault) { return fault.what + " (байт " + std::to_string(fault.at) + ")"; }

// Walks the program bytes (after the width byte) as the interpreter reads them. Fills the copy to play
// with every block count set to 1 and scrolling turned into a vertical slide.
class TProgramDecoder {
public:
    TProgramDecoder(std::string_view program, const TBoardProfile& board, const TFontsLib* fonts)
        : p_(program), board_(board), fonts_(fonts), play_(program) {}

    std::optional<TProgramFault> Decode() {
        try {
            Run();
        } catch (const TProgramFault& fault) {
            return fault;
        }
        return std::nullopt;
    }
    const std::string& Playable() const { return play_; }

private:
    [[noreturn]] void Fail(std::string what, size_t at) const { throw TProgramFault{std::move(what), at + 1}; }

    uint8_t Byte(size_t at) const {
        if (at >= p_.size()) Fail("программа обрезана", p_.size());
        return static_cast<uint8_t>(p_[at]);
    }

    void Run() {
        std::vector<size_t> blocks;
        size_t i = 0;
        for (;;) {
            const uint8_t b = Byte(i);
            switch (b) {
                case kPrgEnd:
                    if (!blocks.empty()) Fail("блок без конца", blocks.back());
                    return;
                case kPrgBlock:
                    Byte(i + 1);
                    play_[i + 1] = 1;
                    blocks.push_back(i);
                    i += 2;
                    break;
                case kPrgBlockEnd:
                    if (blocks.empty()) Fail("конец блока без начала", i);
                    blocks.pop_back();
                    ++i;
                    break;
                case kPrgWindow:
                    Window(i);
                    i += 2;
                    break;
                case kPrgCommand: i = Command(i); break;
                default: Fail("неверный байт " + std::to_string(b), i);
            }
        }
    }

    void Window(size_t i) {
        const uint8_t s = Byte(i + 1);
        const int first = s >> 4, count = s & 15;
        if (first == 0 || count == 0 || first - 1 + count > board_.Height)
            Fail("окно текста (строки " + std::to_string(first) + "-" + std::to_string(first + count - 1) +
                     ") вне табло высотой " + std::to_string(board_.Height),
                 i);
    }

    size_t Command(size_t i) {
        const uint8_t code = Byte(i + 1);
        if (code == kPrgTextStart) return Text(i + 2);
        if (code == kEffectRunning || code == kEffectRunningStop) {
            Byte(i + 2);
            return Text(i + 3);
        }
        if (code == kPrgPause) {
            Byte(i + 3);
            return i + 4;
        }
        if (code == kEffectInstant || code == kEffectFix || code == kEffectUnfix) return i + 2;
        if (IsTransitionEffect(code) || code == kEffectScrolling) {
            Byte(i + 2);
            if (code == kEffectScrolling) play_[i + 1] = static_cast<char>(kEffectSlideTop);
            return i + 3;
        }
        Fail("неизвестная команда " + std::to_string(code), i + 1);
    }

    size_t Text(size_t i) {
        for (;;) {
            const uint8_t b = Byte(i);
            switch (b) {
                case kPrgTextEnd: return i + 1;
                case kPrgFont:
                    Font(i);
                    i += 2;
                    break;
                case kPrgColour:
                    if (Byte(i + 1) > 2) Fail("неверный цвет " + std::to_string(Byte(i + 1)), i + 1);
                    i += 2;
                    break;
                case kPrgField:
                    for (size_t k = 2; k <= 4; ++k) Glyph(Byte(i + k), i + k);
                    i += 5;
                    break;
                default:
                    if (b == kPrgCommand || b > kMaxProgramGlyph)
                        Fail("неверный байт " + std::to_string(b) + " в тексте", i);
                    Glyph(b, i);
                    ++i;
                    break;
            }
        }
    }

    void Font(size_t i) {
        font_ = Byte(i + 1) & kFontNumberMask;
        if (fonts_ && font_ >= fonts_->LoadedCount())
            Fail("шрифт " + std::to_string(font_) + ", которого нет в Fonts.dat", i + 1);
    }

    void Glyph(uint8_t number, size_t at) const {
        if (!fonts_) return;
        const TMyFont* font = fonts_->Font(font_);
        if (!font) Fail("шрифт " + std::to_string(font_) + ", которого нет в Fonts.dat", at);
        if (number < 1 || number > font->Count())
            Fail("символ " + std::to_string(number) + ", которого нет в шрифте " + std::to_string(font_), at);
    }

    std::string_view p_;
    const TBoardProfile& board_;
    const TFontsLib* fonts_;
    std::string play_;
    int font_ = 0;
};

// Plays without waiting: a frame delay or a pause only moves the clock on, and the time of day stands.
class TVirtualClock : public TBoardPlayerHost {
public:
    void Repaint() override {}
    bool Sleep(int ms) override {
        elapsed_ += ms;
        return elapsed_ < kBoundMs;
    }
    std::tm Now() override {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mday = 1;
        t.tm_hour = 12;
        return t;
    }

private:
    long long elapsed_ = 0;
};

}  // namespace

std::string CheckBoardProgram(std::string_view program, const TBoardProfile& board, const TFontsLib* fonts) {
    if (!board.Active()) return "табло нет в профиле";
    if (program.empty()) return "программа пуста";
    const int width = static_cast<uint8_t>(program[0]);
    if (width > board.Length * 8)
        return "ширина программы " + std::to_string(width) + " больше ширины табло " + std::to_string(board.Length * 8);
    TProgramDecoder decoder(program.substr(1), board, fonts);
    if (const auto fault = decoder.Decode()) return Describe(*fault);
    if (!fonts) return {};  // without fonts no text can be drawn; the missing Fonts.dat is reported on its own

    TVirtualClock clock;
    TBoardPlayer player(clock);
    player.SetProgram(decoder.Playable());
    player.SetSize(board.Length, board.Height);
    player.SetFontsLib(fonts);
    player.SetStopAtEnd(true);
    for (int cycle = 0; cycle < kBoundCycles; ++cycle) {
        switch (player.Cycle()) {
            case TBoardPlayer::TStatus::Playing: break;
            case TBoardPlayer::TStatus::Ended:
            case TBoardPlayer::TStatus::Stopped: return {};
            case TBoardPlayer::TStatus::ProgramError:
            case TBoardPlayer::TStatus::Failed: return player.Message() ? player.Message() : kPlayFailed;
        }
    }
    return {};
}

}  // namespace tablo
