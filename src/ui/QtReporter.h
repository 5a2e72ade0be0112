#pragma once
// The editor's reporter: the core's errors, warnings and questions as modal message boxes titled
// "Ошибка", "Предупреждение" and "Подтверждение". A question has the buttons Yes and No; Esc or
// closing the box counts as No.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QMessageBox;

#include "platform/Reporter.h"
#include "ui/QtText.h"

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

// A question box titled "Подтверждение" with Yes and No, No the default and the answer of Esc; detail, when
// not empty, is a line under the question that says what will happen.
std::unique_ptr<QMessageBox> QuestionBox(QWidget* parent, const QString& text, const QString& detail = {});
// Asks with QuestionBox; true for Yes.
bool AskYesNo(QWidget* parent, const QString& text, const QString& detail = {});
// The box of a message of the core: "Ошибка", "Предупреждение" or "Подтверждение" with an OK button.
std::unique_ptr<QMessageBox> MessageBox(QWidget* parent, TBoxKind kind, const QString& text);

}  // namespace tablo
