#pragma once
// The editor's reporter: the core's errors, warnings and questions as modal message boxes titled
// "Ошибка", "Предупреждение" and "Подтверждение". A question has the buttons Yes and No; Esc or
// closing the box counts as No.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Reporter.h"

namespace tablo {

class TQtReporter : public TReporter {
public:
    explicit TQtReporter(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the boxes belong to (they are centred over it).
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Report(TBoxKind kind, const std::string& text) override;
    bool Ask(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};

// Texts of the core (UTF-8) and of the data (Windows-1251) as QString, and back.
inline QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
QString FromCp1251(const std::string& s);
std::string ToCp1251(const QString& s);

}  // namespace tablo
