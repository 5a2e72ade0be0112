#pragma once
// A route: one bus line with its number and name, two directions of travel (passages 0 and 1) of stop
// occurrences, route-wide colours, messages and video playlist. Stored one per file (".bus", XML);
// versions 0, 1 and 2 are read, version 2 is written.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DeviceProfile.h"
#include "routedata/Passage.h"
#include "routedata/VideoPlaylist.h"

namespace tablo {

class TBusStopsDB;
class TReporter;
class TSoundTemplatesForEvents;

constexpr int kPassages = 2;
constexpr int kRouteNumberLength = 4;
constexpr int kRouteNameLength = 22;
constexpr uint32_t kDefaultBoardColor = 0x07000700;

// Board colour values: four 6-bit colour codes (two bits per channel: red bits 0-1, green 2-3, blue
// 4-5), most significant first: number colour, number background, text colour, text background.
uint32_t PackBoardColor(uint8_t numberColor, uint8_t numberBack, uint8_t textColor, uint8_t textBack);
std::array<uint8_t, 4> UnpackBoardColor(uint32_t value);
// The controller's form: each 16-bit half permuted bit by bit, the halves swapped.
uint32_t BoardColorDeviceForm(uint32_t value);
// Screen intensity 0..255 of each channel of a colour code (0, 0.3, 0.7 or 1.0 of full scale).
std::array<uint8_t, 3> ColorCodeRgb(uint8_t code);

enum class TRouteLoad {
    Ok,
    Unreadable,  // missing, unreadable or not well-formed
    WrongRoot,   // neither Route nor Bus
    BadVersion,  // a version other than 0, 1, 2
    Damaged,     // a value the reader cannot take
};

// How a route's stop scripts are read: as text (for the editor and every other use), or as the elements
// of the parsed file (TBusStop::ScriptElement), for a compilation that only encodes them.
enum class TScriptForm { Text, Tree };

class TRoute {
public:
    TRoute();
    ~TRoute();
    TRoute(const TRoute&) = delete;
    TRoute& operator=(const TRoute&) = delete;

    // Reads the file; on failure the route stays as it was and the reporter has been told why (the
    // message names the file). The stop database may be null.
    TRouteLoad Load(const std::filesystem::path& path, TBusStopsDB* db, TReporter& reporter,
                    TScriptForm scripts = TScriptForm::Text);
    // Reads only the number and name from the root element at the head of the file, and empties the
    // rest: what a project shows of a route until it is opened or compiled. Fails and reports as Load
    // does for a file that cannot be read, a wrong root or version; damage further in is found when the
    // route is loaded whole. A file whose head does not hold the root element's tag is loaded whole.
    TRouteLoad LoadHeader(const std::filesystem::path& path, TReporter& reporter);
    // Writes the current layout (version 2); raises TError on failure (the old file then stays whole).
    void Save(const std::filesystem::path& path);
    // The document Save writes, as UTF-8 text.
    std::string ToXml() const;

    // Empties number, name and both passages.
    void Clear();
    // Becomes a copy of other: every value, both passages with their stops copied (sharing the stops'
    // descriptions), the modified flag too. The editor's undo keeps such copies.
    void AssignFrom(const TRoute& other);
    bool Modified() const { return modified_; }
    void SetModified(bool m = true) { modified_ = m; }

    const std::string& Number() const { return number_; }
    const std::string& Name() const { return name_; }
    void SetNumber(const std::string& number);  // cut to 4 characters
    void SetName(const std::string& name);      // cut to 22 characters
    uint8_t Color0() const { return color0_; }
    uint8_t Color1() const { return color1_; }
    void SetColor0(uint8_t c);
    void SetColor1(uint8_t c);
    // Slots outside 0..7 read as 0x07000700 and are not written.
    uint32_t BoardColor(int slot, bool deviceForm = false) const;
    void SetBoardColor(int slot, uint32_t value);
    int Delay = 10;
    std::string SpCity;
    std::vector<std::string> Messages() const { return messages_; }
    void SetMessages(std::vector<std::string> messages);
    TVideoPlayList Video;
    std::string AdditionalScript;  // kept in memory only

    // Passages: an index other than 0 or 1 raises "TRoute - Указан неверный номер маршрута".
    TPassage& Passage(int p);
    const TPassage& Passage(int p) const;
    int StopCount(int p) const { return Passage(p).Count(); }
    int TotalStopCount() const;
    void InsertStop(int p, int position, std::unique_ptr<TBusStop> stop);
    void ReplaceStop(int p, int position, std::unique_ptr<TBusStop> stop);
    void DeleteStop(int p, int position);
    void ClearPassage(int p);
    void ReversePassage(int p);
    int MoveStop(int p, int from, int to);
    void CopyPassage(int from, int to);
    void SwapPassages();

    TBusStop& Stop(int p, int position) const { return Passage(p).Stop(position); }
    TBusStopDescription& StopDescription(int p, int position) const { return Stop(p, position).Description(); }
    int StopPoint(int p, int position) const;  // 255 when out of range
    void ChoosePoint(int p, int position, int point);
    void SetScript(int p, int position, const std::string& script);
    void SetMessage(int p, int position, int index, const std::string& text);
    // Event 0..2; marks the route modified (the caller edits it).
    TPlayList& EventPlayList(int p, int position, int event);
    std::string StopName(int p, int position) const { return Stop(p, position).Name(); }
    // Marks the route modified (the caller edits it).
    TPlayList& ExtSounds(int p);

    // Fills the event playlists of every stop of the passage (or of one stop) from the four sound
    // templates; the next stop is the following one, none for the last.
    void GeneratePlaylists(int p, const TSoundTemplatesForEvents& templates, std::vector<std::string>& missing,
                           const std::string& baseDir);
    void GeneratePlaylists(int p, int position, const TSoundTemplatesForEvents& templates,
                           std::vector<std::string>& missing, const std::string& baseDir);

private:
    // Returns how many script elements of the stops were cut off at the script depth limit.
    size_t Read(const class TXmlNode& root, int version, TBusStopsDB* db,
                const std::shared_ptr<class TXmlDocument>& document);

    std::string number_;
    std::string name_;
    std::array<std::unique_ptr<TPassage>, kPassages> passages_;
    bool modified_ = false;
    uint8_t color0_ = 0;
    uint8_t color1_ = 0;
    std::array<uint32_t, kBoardCount> boardColors_;
    std::vector<std::string> messages_;
};

}  // namespace tablo
