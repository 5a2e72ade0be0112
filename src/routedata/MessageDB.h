#pragma once
// Text messages for the vehicle display (messages.db of the work folder); routes and projects select
// them by GUID.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Guid.h"

namespace tablo {

class TReporter;

class TMessageElement {
public:
    std::string Text;
    TGuid GUID;

    TMessageElement();  // empty text, a new GUID
    TMessageElement(std::string text, const TGuid& guid);

    // Text form: the 38-character GUID text, a blank, the message text.
    std::string TextForm() const;
    // The first 38 characters are the GUID, the text is everything after the 39th; nullopt when the
    // text is shorter than 38 characters or the GUID is not valid.
    static std::optional<TMessageElement> Parse(std::string_view textForm);
};

class TMessageDB {
public:
    TMessageDB() = default;
    TMessageDB(const TMessageDB&) = delete;
    TMessageDB& operator=(const TMessageDB&) = delete;

    int Count() const { return static_cast<int>(list_.size()); }
    // Raises TError for an index outside the list.
    TMessageElement& At(int index) const;

    // Appends; returns the index.
    int Add(std::unique_ptr<TMessageElement> element);
    // Takes the element out of the list and hands it back (nullptr when it is not in the list).
    std::unique_ptr<TMessageElement> Remove(const TMessageElement* element);
    void Clear();
    TMessageElement* Find(const TGuid& guid) const;

    // Iteration: First() goes to the first element, Next() to the following one; both return false
    // past the end. Current() is nullptr past the end.
    bool First();
    bool Next();
    TMessageElement* Current() const;

    // Clears, then reads the file when it exists. An element with a bad GUID is skipped (one warning for
    // the file); a file that cannot be parsed or has no root MessagesDB is reported and leaves the
    // database empty. Returns false when something was reported.
    bool Load(const std::string& storedPath, TReporter& reporter);
    // Writes the file anew; raises TError on failure (the old file then stays whole).
    void Save(const std::string& storedPath) const;

private:
    std::vector<std::unique_ptr<TMessageElement>> list_;
    size_t pos_ = 0;
};

}  // namespace tablo
