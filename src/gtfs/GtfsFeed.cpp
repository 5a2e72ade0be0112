/*
 * Loads a GTFS feed from a zip archive, a folder or texts in memory into a TGtfsFeed: the agency
 * name, stops, routes and the distinct stop patterns of their trips. A TTableSource streams each
 * file in pieces into a TCsvReader, which parses with libcsv, enforces the limits and the header,
 * and hands each record to a handler of TGtfsReader. TGtfsReader reads the tables in a fixed
 * order, because trips resolve route_id through the routes index and stop times resolve trip_id
 * and stop_id, then groups trips into patterns. Texts are converted to Windows-1251 through
 * TGtfsText, and errors are thrown as TError.
 */
#include "gtfs/GtfsFeed.h"

#include <csv.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "platform/AltLetters.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {

namespace {

// Size of the pieces that every source hands to its sink; TTextSource also cuts its texts at this
// size.
constexpr size_t kChunk = 64 * 1024;
// Bounds that keep a hostile feed from exhausting memory or time.
constexpr size_t kMaxFieldBytes = 64 * 1024;      // one field (libcsv's buffer)
constexpr size_t kMaxColumns = 512;               // fields of one record
constexpr uint64_t kMaxTableBytes = 4ull << 30;   // one table, unpacked
constexpr size_t kMaxRecords = 20'000'000;        // records of one table
// Counted over all wanted routes together, and only for rows of wanted routes; rows of other
// routes are checked but not kept.
constexpr size_t kMaxKeptStopTimes = 20'000'000;  // stop times kept for the chosen routes

// Letters without a decomposition to a letter of the code page, and their nearest letters.
const std::map<char32_t, const char*> kNearest = {
    {U'ß', "ss"},  {U'æ', "ae"},  {U'Æ', "AE"},  {U'œ', "oe"},  {U'Œ', "OE"},  {U'ø', "o"},   {U'Ø', "O"},
    {U'ł', "l"},   {U'Ł', "L"},   {U'đ', "d"},   {U'Đ', "D"},   {U'ı', "i"},   {U'þ', "th"},  {U'Þ', "Th"},
    {U'ð', "d"},   {U'Ð', "D"},   {U'ħ', "h"},   {U'Ħ', "H"},   {U'ŧ', "t"},   {U'Ŧ', "T"},   {0x049A, "К"},
    {0x049B, "к"}, {0x0496, "Ж"}, {0x0497, "ж"}, {0x04B0, "У"}, {0x04B1, "у"}, {0x04B2, "Х"}, {0x04B3, "х"},
    {0x04B6, "Ч"}, {0x04B7, "ч"}, {0x04C0, "I"}, {0x04CF, "і"}, {0x2022, "·"},  // the bullet is the Alt marker of the
                                                                                // board text
};

}  // namespace

// Turns the feed's UTF-8 texts into Windows-1251 and remembers each letter it had to replace.
class TGtfsText {
public:
    // Decodes one code point at a time: a code point the code page holds becomes its byte, any
    // other goes through Replace. Example: "Line\r\nB" gives "Line B", since \r starts the blank
    // and \n joins the same run.
    std::string Convert(std::string_view utf8) {
        std::string out;
        bool blank = false;  // a run of line breaks and other control characters becomes one blank
        for (size_t pos = 0; pos < utf8.size();) {
            const char32_t c = DecodeUtf8(utf8, pos);
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                if (!blank) out += ' ';
                blank = true;
                continue;
            }
            blank = false;
            // The bullet is sent to Replace although the code page holds it, because in board text
            // that byte marks an Alt letter; kNearest turns it into a middle dot.
            const int byte = c == 0x2022 ? -1 : UnicodeToCp1251(c);
            if (byte >= 0) {
                out += static_cast<char>(byte);
                continue;
            }
            out += Replace(c);
        }
        return out;
    }

    // One line per distinct replaced code point, in the order first met, such as "U+00DF — ss"
    // when ß has no Alt key; the memo keeps repeats out.
    std::vector<std::string> replaced;

private:
    // An Alt letter becomes two bytes, the Alt marker and its key; any other letter becomes its
    // nearest letter or letters. The result is memoised, so each code point is worked out and
    // reported once.
    std::string Replace(char32_t c) {
        // try_emplace inserts an empty entry first, which the branches below then fill through the
        // reference.
        auto [it, added] = memo_.try_emplace(c);
        if (!added) return it->second;
        std::string& with = it->second;
        std::string shown;
        if (const unsigned char key = KeyOfAltLetter(c)) {
            with = {static_cast<char>(kAltMarker), static_cast<char>(key)};
            shown = "Alt+" + std::string(1, static_cast<char>(key));
        } else {
            with = Nearest(c);
            shown = with;
        }
        char code[16];
        // At least four hex digits, so U+0142 rather than U+142.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        replaced.push_back(code + Cp(" — ") + shown);
        return with;
    }

    // The letter of the code page nearest to c: its base letter with the diacritics dropped, "?" when
    // there is none.
    static std::string Nearest(char32_t c) {
        // The table comes first because its letters have no decomposition to a letter of the code
        // page. Otherwise the first code point of the NFD decomposition is used, e.g. é gives e
        // plus a combining accent, and so "e".
        if (auto it = kNearest.find(c); it != kNearest.end()) return Cp(it->second);
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString decomposed;
            if (nfd->getDecomposition(static_cast<UChar32>(c), decomposed) && decomposed.length() > 0) {
                const UChar32 base = decomposed.char32At(0);
                // The base must be a code-page letter at or above 0x20, so a decomposition leading
                // to a control character falls through to "?".
                if (const int byte = UnicodeToCp1251(static_cast<char32_t>(base)); byte >= 0 && base >= 0x20)
                    return std::string(1, static_cast<char>(byte));
            }
        }
        // Also reached when ICU cannot give the NFD normaliser.
        return "?";
    }

    // Replacement per code point, shared by all texts of the feed.
    std::unordered_map<char32_t, std::string> memo_;
};

namespace {

// Where the tables come from: a zip archive or a folder, or texts given directly.
class TTableSource {
public:
    virtual ~TTableSource() = default;
    // Hands the file's bytes to sink in pieces; false when the feed has no such file.
    virtual bool Read(const std::string& file, const std::function<void(std::string_view)>& sink) = 0;
};

// A missing or non-regular file means the table is absent; a file that exists but cannot be opened
// or read is an error.
class TFolderSource : public TTableSource {
public:
    explicit TFolderSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    bool Read(const std::string& file, const std::function<void(std::string_view)>& sink) override {
        const std::filesystem::path path = folder_ / file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return false;
        std::ifstream in(path, std::ios::binary);
        if (!in) throw TError("Не удалось открыть файл " + PathForMessage(path));
        std::string buffer(kChunk, '\0');
        // The last read sets eof and fail yet gcount still holds its bytes, so they reach the sink
        // before the loop ends; bad() then tells a read error apart from end of file.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (in.gcount() > 0) sink(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
        }
        if (in.bad()) throw TError("Ошибка чтения файла " + PathForMessage(path));
        return true;
    }

private:
    std::filesystem::path folder_;
};

// The archive is opened once at construction and discarded at destruction, so nothing is ever
// written back to it.
class TZipSource : public TTableSource {
public:
    TZipSource(const std::filesystem::path& path, std::string feedName) : feedName_(std::move(feedName)) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!zip_) {
            // zip_open reports only an error code, which is turned into a readable message this
            // way.
            zip_error_t ze;
            zip_error_init_with_code(&ze, error);
            const std::string why = zip_error_strerror(&ze);
            zip_error_fini(&ze);
            throw TError("Не удалось открыть архив GTFS " + feedName_ + ": " + why);
        }
    }
    ~TZipSource() override { zip_discard(zip_); }
    TZipSource(const TZipSource&) = delete;
    TZipSource& operator=(const TZipSource&) = delete;

    bool Read(const std::string& file, const std::function<void(std::string_view)>& sink) override {
        // The tables may lie in a folder of the archive: the entry of that name nearest the top is taken.
        const zip_int64_t count = zip_get_num_entries(zip_, 0);
        zip_int64_t found = -1;
        size_t foundDepth = 0;
        // Names are compared case-insensitively by their last path part; depth is the number of
        // slashes. Example: "feed/stops.txt" (depth 1) and "stops.txt" (depth 0) give the latter;
        // on equal depth the earlier entry stays, as the test is strict.
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!name) continue;
            const std::string_view entry(name);
            const size_t slash = entry.rfind('/');
            const std::string_view base = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
            if (!SameTextNoCase(base, file)) continue;
            const size_t depth = static_cast<size_t>(std::count(entry.begin(), entry.end(), '/'));
            if (found < 0 || depth < foundDepth) found = i, foundDepth = depth;
        }
        if (found < 0) return false;
        zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(found), 0);
        if (!f) throw TError("Архив GTFS " + feedName_ + ": не удалось открыть " + file + ": " + zip_strerror(zip_));
        std::string buffer(kChunk, '\0');
        // Errors of the sink, such as CSV failures, pass through here too; the entry is closed
        // before any exception leaves.
        try {
            for (;;) {
                const zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
                if (n < 0)
                    throw TError("Архив GTFS " + feedName_ + " повреждён: не удалось прочитать " + file + ": " +
                                 zip_file_strerror(f));
                if (n == 0) break;
                sink(std::string_view(buffer.data(), static_cast<size_t>(n)));
            }
        } catch (...) {
            zip_fclose(f);
            throw;
        }
        zip_fclose(f);
        return true;
    }

private:
    std::string feedName_;
    zip_t* zip_ = nullptr;
};

// Keeps a reference, so the tables must outlive the source. Names match exactly, unlike the zip
// source, and an empty text still counts as present: the reader then gets no bytes and Finish
// reports the missing header.
class TTextSource : public TTableSource {
public:
    explicit TTextSource(const std::vector<TGtfsFeed::TTable>& tables) : tables_(tables) {}
    bool Read(const std::string& file, const std::function<void(std::string_view)>& sink) override {
        for (const auto& t : tables_)
            if (t.file == file) {
                for (size_t at = 0; at < t.text.size(); at += kChunk) sink(std::string_view(t.text).substr(at, kChunk));
                return true;
            }
        return false;
    }

private:
    const std::vector<TGtfsFeed::TTable>& tables_;
};

// One record of a table with its columns found by name.
class TRecord {
public:
    // Points at the reader's field vector, which is cleared after each record, so a TRecord is
    // valid only inside the handler call.
    const std::vector<std::string>* fields = nullptr;
    size_t line = 0;
    // The field of the column, empty when the table has no such column.
    std::string_view Get(int column) const {
        // A column of -1, as Column returns for a missing name, yields an empty field.
        return column >= 0 ? std::string_view((*fields)[static_cast<size_t>(column)]) : std::string_view();
    }
};

// Reads one CSV table (RFC 4180) record by record, counting physical lines for the messages.
class TCsvReader {
public:
    using THandler = std::function<void(const TRecord&)>;

    TCsvReader(std::string where, THandler onRecord) : where_(std::move(where)), onRecord_(std::move(onRecord)) {
        // Strict mode makes a malformed quote a parse error, and strict finish makes a quote still
        // open at the end of the input an error in csv_fini.
        csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI);
    }
    ~TCsvReader() { csv_free(&parser_); }
    TCsvReader(const TCsvReader&) = delete;
    TCsvReader& operator=(const TCsvReader&) = delete;

    const std::vector<std::string>& Header() const { return header_; }
    // Index of the column, -1 when missing.
    int Column(std::string_view name) const {
        // Exact comparison with the trimmed header names; the first match wins.
        for (size_t i = 0; i < header_.size(); ++i)
            if (header_[i] == name) return static_cast<int>(i);
        return -1;
    }
    void SetOnHeader(std::function<void()> f) { onHeader_ = std::move(f); }

    void Feed(std::string_view bytes) {
        // Bytes are counted before the byte order mark is dropped, so the mark counts toward the
        // limit.
        bytes_ += bytes.size();
        if (bytes_ > kMaxTableBytes) Fail(line_, "файл слишком велик");
        if (first_) {
            first_ = false;
            // The mark is looked for only at the start of the first piece.
            if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        }
        // Line by line, so that a record knows the line it began on.
        while (!bytes.empty()) {
            const size_t eol = bytes.find('\n');
            const size_t n = eol == std::string_view::npos ? bytes.size() : eol + 1;
            const std::string_view piece = bytes.substr(0, n);
            if (recordLine_ == 0 && piece != "\n" && piece != "\r\n") recordLine_ = line_;
            Parse(piece);
            if (eol != std::string_view::npos) ++line_;
            bytes.remove_prefix(n);
        }
    }

    void Finish() {
        csv_fini(&parser_, OnField, OnRecordEnd, this);
        Rethrow();
        if (csv_error(&parser_) != CSV_SUCCESS)
            Fail(recordLine_ ? recordLine_ : line_, "кавычка поля не закрыта до конца файла");
        if (!headerRead_) Fail(1, "нет строки заголовка");
    }

    [[noreturn]] void Fail(size_t line, const std::string& why) const {
        throw TError(where_ + ", строка " + std::to_string(line) + ": " + why);
    }

private:
    // An exception thrown in a callback would unwind through libcsv's C code, so callbacks store
    // it in error_ and Rethrow raises it once csv_parse has returned.
    void Parse(std::string_view piece) {
        const size_t done = csv_parse(&parser_, piece.data(), piece.size(), OnField, OnRecordEnd, this);
        Rethrow();
        // Fewer bytes consumed than given means libcsv stopped on an error.
        if (done < piece.size()) {
            if (csv_error(&parser_) == CSV_EPARSE)
                Fail(line_,
                     "неверная кавычка в поле (кавычки внутри поля должны быть удвоены, а поле взято в кавычки)");
            Fail(line_, "не удалось разобрать строку");
        }
        // Checked after each line, so the field buffer of an unclosed quote cannot grow without
        // bound.
        if (csv_get_buffer_size(&parser_) > kMaxFieldBytes)
            Fail(recordLine_ ? recordLine_ : line_, "поле слишком длинное");
    }

    void Rethrow() {
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

    static void OnField(void* s, size_t len, void* data) {
        auto* self = static_cast<TCsvReader*>(data);
        // Once an error is stored the rest of the input is ignored until Rethrow raises it.
        if (self->error_) return;
        if (self->fields_.size() >= kMaxColumns) {
            self->Catch([&] { self->Fail(self->recordLine_, "слишком много полей"); });
            return;
        }
        self->fields_.emplace_back(static_cast<const char*>(s), len);
    }

    static void OnRecordEnd(int, void* data) {
        auto* self = static_cast<TCsvReader*>(data);
        if (!self->error_) self->Catch([&] { self->Record(); });
        // The fields and the start line are reset even after an error, ready for the next record.
        self->fields_.clear();
        self->recordLine_ = 0;
    }

    template <class F>
    void Catch(F f) {
        try {
            f();
        } catch (...) {
            error_ = std::current_exception();
        }
    }

    // The first record is the header: its names are trimmed and onHeader_ runs once, before any
    // data record. Each later record must have as many fields as the header, e.g. "полей 3, а в
    // заголовке 4".
    void Record() {
        const size_t line = recordLine_ ? recordLine_ : line_;
        if (!headerRead_) {
            headerRead_ = true;
            for (auto& f : fields_) header_.push_back(Trim(f));
            if (onHeader_) onHeader_();
            return;
        }
        if (++records_ > kMaxRecords) Fail(line, "слишком много строк");
        if (fields_.size() != header_.size())
            Fail(line, "полей " + std::to_string(fields_.size()) + ", а в заголовке " + std::to_string(header_.size()));
        TRecord record;
        record.fields = &fields_;
        record.line = line;
        onRecord_(record);
    }

    std::string where_;
    THandler onRecord_;
    std::function<void()> onHeader_;
    csv_parser parser_{};
    std::vector<std::string> fields_;
    std::vector<std::string> header_;
    bool headerRead_ = false;
    bool first_ = true;
    // Physical lines start at 1; a recordLine_ of 0 means no record is under way.
    size_t line_ = 1;
    size_t recordLine_ = 0;
    size_t records_ = 0;
    uint64_t bytes_ = 0;
    std::exception_ptr error_;
};

// Messages are UTF-8 while converted texts are in Windows-1251, so keys are converted there and
// back and show the same replacements as the stored texts.
std::string Utf8Message(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

}  // namespace

// Reads one feed into feed_; the feed, the source and onlyRoutes are held by reference and must
// outlive the reader.
class TGtfsReader {
public:
    TGtfsReader(TGtfsFeed& feed, TTableSource& source, std::string feedName, const std::vector<std::string>& onlyRoutes)
        : feed_(feed), source_(source), feedName_(std::move(feedName)), onlyRoutes_(onlyRoutes) {}

    // The order is needed: stops and routes build the indexes that trips use, trips build the
    // index and wanted_ lookups that stop times use, and patterns need all stop times.
    void Run() {
        ReadAgency();
        ReadStops();
        ReadRoutes();
        ReadTrips();
        ReadStopTimes();
        MakePatterns();
        // Moved only after every table, so the list covers every replacement made.
        feed_.replacedLetters_ = std::move(text_.replaced);
    }

private:
    std::string Where(const std::string& file) const { return "Лента GTFS " + feedName_ + ", файл " + file; }

    // Reads the table; required columns missing from its header are refused by name.
    void Table(const std::string& file, bool required, const std::vector<std::string>& requiredColumns,
               const std::function<void(TCsvReader&)>& onHeader, const std::function<void(const TRecord&)>& onRecord) {
        TCsvReader reader(Where(file), onRecord);
        reader.SetOnHeader([&] {
            for (const auto& column : requiredColumns)
                if (reader.Column(column) < 0) reader.Fail(1, "нет обязательного столбца " + column);
            onHeader(reader);
        });
        // For an absent optional table nothing is read and Finish is skipped, so its handlers
        // never run.
        if (!source_.Read(file, [&](std::string_view bytes) { reader.Feed(bytes); })) {
            if (required) throw TError("В ленте GTFS " + feedName_ + " нет файла " + file);
            return;
        }
        reader.Finish();
    }

    [[noreturn]] void Fail(const std::string& file, size_t line, const std::string& why) const {
        throw TError(Where(file) + ", строка " + std::to_string(line) + ": " + why);
    }

    // The key of a record (stop_id, route_id, trip_id): its trimmed field, refused when empty.
    std::string Key(const std::string& file, const TRecord& rec, int column, const char* what) const {
        // The trimmed raw bytes are the key, not the converted text, so lookups between tables
        // compare the feed's own bytes.
        std::string key(Trim(rec.Get(column)));
        if (key.empty()) Fail(file, rec.line, std::string("пустой ") + what);
        return key;
    }
    // A text field in Windows-1251, trimmed.
    std::string Text(const TRecord& rec, int column) { return Trim(text_.Convert(rec.Get(column))); }
    // Gives the key the next index of its table; a key met before is refused.
    void Register(std::unordered_map<std::string, int>& index, const std::string& key, size_t next,
                  const std::string& file, const TRecord& rec, const char* what) {
        // The index is the position the record takes in its output vector; a second emplace of the
        // same key fails and is refused.
        if (!index.emplace(key, static_cast<int>(next)).second)
            Fail(file, rec.line, std::string(what) + " " + Utf8Message(text_.Convert(key)) + " повторяется");
    }

    void ReadAgency() {
        int name = -1;
        Table(
            "agency.txt", false, {}, [&](TCsvReader& r) { name = r.Column("agency_name"); },
            [&](const TRecord& rec) {
                // The first non-empty agency_name wins; a table without that column leaves the
                // name empty.
                if (feed_.agencyName_.empty()) feed_.agencyName_ = Text(rec, name);
            });
    }

    void ReadStops() {
        int id = -1, code = -1, name = -1, desc = -1, lat = -1, lon = -1, type = -1, parent = -1;
        std::vector<std::string> parents;
        Table(
            "stops.txt", true, {"stop_id"},
            [&](TCsvReader& r) {
                id = r.Column("stop_id"), code = r.Column("stop_code"), name = r.Column("stop_name");
                desc = r.Column("stop_desc");
                lat = r.Column("stop_lat"), lon = r.Column("stop_lon"), type = r.Column("location_type");
                parent = r.Column("parent_station");
            },
            [&](const TRecord& rec) {
                const std::string stopId = Key("stops.txt", rec, id, "stop_id");
                TGtfsStop stop;
                stop.id = text_.Convert(stopId);
                stop.code = Text(rec, code);
                stop.description = Text(rec, desc);
                stop.name = Text(rec, name);
                if (stop.name.empty()) stop.name = stop.id;
                const std::string typeText = Trim(rec.Get(type));
                // An empty location_type means 0; any other value must parse as 0..4, so "5" or
                // "x" is refused.
                const auto t = typeText.empty() ? std::optional<int>(0) : ParseInt(typeText);
                if (!t || *t < 0 || *t > 4) Fail("stops.txt", rec.line, "неверный location_type «" + typeText + "»");
                stop.locationType = *t;
                const auto la = ParseReal(rec.Get(lat));
                const auto lo = ParseReal(rec.Get(lon));
                const bool located = la && lo && *la >= -90 && *la <= 90 && *lo >= -180 && *lo <= 180;
                // Types 0 to 2 need valid coordinates; types 3 and 4 may have none, and then keep
                // the stop's default coordinates.
                if (!located && stop.locationType <= 2)
                    Fail("stops.txt", rec.line, "неверные координаты остановки " + Utf8Message(stop.id));
                if (located) stop.latitude = *la, stop.longitude = *lo;
                Register(stopIndex_, stopId, feed_.stops_.size(), "stops.txt", rec, "stop_id");
                // Parents are gathered in the same order as stops_, so index i here is stop i.
                parents.push_back(Trim(rec.Get(parent)));
                feed_.stops_.push_back(std::move(stop));
            });
        // Parents may follow their children; an unknown parent is left out.
        for (size_t i = 0; i < parents.size(); ++i) {
            if (parents[i].empty()) continue;
            auto it = stopIndex_.find(parents[i]);
            if (it != stopIndex_.end() && feed_.stops_[static_cast<size_t>(it->second)].locationType == 1)
                feed_.stops_[i].parent = it->second;
        }
    }

    void ReadRoutes() {
        int id = -1, shortName = -1, longName = -1;
        Table(
            "routes.txt", true, {"route_id"},
            [&](TCsvReader& r) {
                id = r.Column("route_id"), shortName = r.Column("route_short_name");
                longName = r.Column("route_long_name");
            },
            [&](const TRecord& rec) {
                const std::string routeId = Key("routes.txt", rec, id, "route_id");
                // Registered before the route is built, so a repeated route_id is refused first.
                Register(routeIndex_, routeId, feed_.routes_.size(), "routes.txt", rec, "route_id");
                TGtfsRoute route;
                route.id = text_.Convert(routeId);
                route.shortName = Text(rec, shortName);
                route.longName = Text(rec, longName);
                if (route.shortName.empty()) route.shortName = route.id;
                // The converted short name, after its fall-back to the id, is compared exactly
                // with onlyRoutes, which is empty for all routes.
                const bool wanted = onlyRoutes_.empty() || std::find(onlyRoutes_.begin(), onlyRoutes_.end(),
                                                                     route.shortName) != onlyRoutes_.end();
                wanted_.push_back(wanted);
                feed_.routes_.push_back(std::move(route));
            });
        // Sized only once all routes are known, as trips index it by route.
        directions_.resize(feed_.routes_.size());
    }

    void ReadTrips() {
        int route = -1, id = -1, direction = -1;
        Table(
            "trips.txt", true, {"route_id", "trip_id"},
            [&](TCsvReader& r) {
                route = r.Column("route_id"), id = r.Column("trip_id"), direction = r.Column("direction_id");
            },
            [&](const TRecord& rec) {
                const std::string tripId = Key("trips.txt", rec, id, "trip_id");
                auto r = routeIndex_.find(std::string(Trim(rec.Get(route))));
                if (r == routeIndex_.end())
                    Fail("trips.txt", rec.line,
                         "маршрут " + Utf8Message(text_.Convert(Trim(rec.Get(route)))) + " не описан в routes.txt");
                // An empty direction_id is stored as -1; only "0" and "1" are accepted otherwise.
                const std::string d = Trim(rec.Get(direction));
                if (d != "" && d != "0" && d != "1")
                    Fail("trips.txt", rec.line, "неверный direction_id «" + Utf8Message(text_.Convert(d)) + "»");
                TTrip trip{r->second, d.empty() ? -1 : d[0] - '0', 0, {}};
                Register(tripIndex_, tripId, trips_.size(), "trips.txt", rec, "trip_id");
                // Distinct direction values per route, blank included as -1.
                directions_[static_cast<size_t>(trip.route)].insert(trip.direction);
                trips_.push_back(std::move(trip));
            });
        // Example: a route with trips in directions 0 and 1 gets 2, one with only blank directions
        // gets 1, one without trips gets 0.
        for (size_t i = 0; i < feed_.routes_.size(); ++i)
            feed_.routes_[i].directions = static_cast<int>(directions_[i].size());
    }

    void ReadStopTimes() {
        int trip = -1, stop = -1, sequence = -1;
        size_t kept = 0;
        Table(
            "stop_times.txt", true, {"trip_id", "stop_id", "stop_sequence"},
            [&](TCsvReader& r) {
                trip = r.Column("trip_id"), stop = r.Column("stop_id"), sequence = r.Column("stop_sequence");
            },
            [&](const TRecord& rec) {
                auto t = tripIndex_.find(std::string(Trim(rec.Get(trip))));
                if (t == tripIndex_.end())
                    Fail("stop_times.txt", rec.line,
                         "рейс " + Utf8Message(text_.Convert(Trim(rec.Get(trip)))) + " не описан в trips.txt");
                auto s = stopIndex_.find(std::string(Trim(rec.Get(stop))));
                if (s == stopIndex_.end())
                    Fail("stop_times.txt", rec.line,
                         "остановка " + Utf8Message(text_.Convert(Trim(rec.Get(stop)))) + " не описана в stops.txt");
                // stop_sequence must fit in 32 bits unsigned, 0 to 4294967295.
                const auto seq = ParseInt64(rec.Get(sequence));
                if (!seq || *seq < 0 || *seq > 0xFFFFFFFFll)
                    Fail("stop_times.txt", rec.line,
                         "неверный stop_sequence «" + std::string(Trim(rec.Get(sequence))) + "»");
                TTrip& tr = trips_[static_cast<size_t>(t->second)];
                // Every row is checked and counted, also for routes that are not wanted; only rows
                // of wanted routes keep their stops.
                ++tr.stopTimes;
                if (!wanted_[static_cast<size_t>(tr.route)]) return;
                if (++kept > kMaxKeptStopTimes) Fail("stop_times.txt", rec.line, "слишком много остановок в рейсах");
                tr.stops.emplace_back(static_cast<uint32_t>(*seq), s->second);
            });
    }

    // Trips without stop times are skipped; others count toward their route's trips, wanted or
    // not. Stops of a wanted trip are ordered by stop_sequence, and trips with the same route,
    // direction and stop list share one pattern that counts them.
    void MakePatterns() {
        std::map<std::tuple<int, int, std::vector<int>>, size_t> index;
        std::vector<std::set<int>> routeStops(feed_.routes_.size());
        for (TTrip& trip : trips_) {
            if (trip.stopTimes == 0) continue;
            ++feed_.routes_[static_cast<size_t>(trip.route)].trips;
            if (trip.stops.empty()) continue;
            // stable_sort keeps file order for equal stop_sequence values.
            std::stable_sort(trip.stops.begin(), trip.stops.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<int> stops;
            stops.reserve(trip.stops.size());
            for (const auto& [seq, stop] : trip.stops) {
                stops.push_back(stop);
                routeStops[static_cast<size_t>(trip.route)].insert(stop);
            }
            // Frees the trip's pairs at once, as they are no longer needed.
            std::vector<std::pair<uint32_t, int>>().swap(trip.stops);
            auto [it, added] = index.try_emplace({trip.route, trip.direction, stops}, feed_.patterns_.size());
            if (added) feed_.patterns_.push_back({trip.route, trip.direction, std::move(stops), 0});
            ++feed_.patterns_[it->second].trips;
        }
        // Distinct stops over all patterns of the route; routes that are not wanted get 0.
        for (size_t i = 0; i < feed_.routes_.size(); ++i)
            feed_.routes_[i].stops = static_cast<int>(routeStops[i].size());
        // Within a route, most trips first, then longer stop lists. Example: patterns with 12
        // trips and 8 stops, 12 trips and 10 stops, and 30 trips come out as the 30-trip one, then
        // the 10-stop one, then the 8-stop one.
        std::stable_sort(feed_.patterns_.begin(), feed_.patterns_.end(),
                         [](const TGtfsPattern& a, const TGtfsPattern& b) {
                             if (a.route != b.route) return a.route < b.route;
                             if (a.trips != b.trips) return a.trips > b.trips;
                             return a.stops.size() > b.stops.size();
                         });
    }

    // A trip during reading: route index, direction (-1 for blank), its stop_times row count and
    // its kept stops.
    struct TTrip {
        int route;
        int direction;
        int stopTimes;
        std::vector<std::pair<uint32_t, int>> stops;  // stop_sequence, stop index
    };

    TGtfsFeed& feed_;
    TTableSource& source_;
    std::string feedName_;
    const std::vector<std::string>& onlyRoutes_;
    TGtfsText text_;
    std::unordered_map<std::string, int> stopIndex_;   // by the feed's stop_id
    std::unordered_map<std::string, int> routeIndex_;  // by route_id
    std::unordered_map<std::string, int> tripIndex_;   // by trip_id
    // One flag per route, in the order of routes_.
    std::vector<bool> wanted_;
    std::vector<std::set<int>> directions_;
    std::vector<TTrip> trips_;
};

// Anything that is not a directory is opened as a zip archive. Filesystem errors in ec are not
// raised: they read as not a directory or not existing.
TGtfsFeed TGtfsFeed::Load(const std::filesystem::path& zipOrFolder, const std::vector<std::string>& onlyRoutes) {
    TGtfsFeed feed;
    feed.path_ = zipOrFolder;
    const std::string name = PathForMessage(zipOrFolder);
    std::error_code ec;
    if (std::filesystem::is_directory(zipOrFolder, ec)) {
        TFolderSource source(zipOrFolder);
        TGtfsReader(feed, source, name, onlyRoutes).Run();
    } else {
        if (!std::filesystem::exists(zipOrFolder, ec)) throw TError("Лента GTFS " + name + " не найдена");
        TZipSource source(zipOrFolder, name);
        TGtfsReader(feed, source, name, onlyRoutes).Run();
    }
    return feed;
}

// The name serves as the path and in messages; each table's text is read as a whole file.
TGtfsFeed TGtfsFeed::FromTables(const std::vector<TTable>& tables, const std::string& name,
                                const std::vector<std::string>& onlyRoutes) {
    TGtfsFeed feed;
    feed.path_ = name;
    TTextSource source(tables);
    TGtfsReader(feed, source, name, onlyRoutes).Run();
    return feed;
}

// Linear search, exact match on the converted short name; the first match wins, -1 when none.
int TGtfsFeed::FindRoute(const std::string& shortName) const {
    for (size_t i = 0; i < routes_.size(); ++i)
        if (routes_[i].shortName == shortName) return static_cast<int>(i);
    return -1;
}

}  // namespace tablo
