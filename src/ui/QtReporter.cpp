/*
 * Shows the core's reports and questions as modal Qt message boxes over the reporter's parent
 * window. Report and Ask turn the core's UTF-8 text into a QString, then run a box built by
 * MessageBox or QuestionBox with exec, which blocks until the box is closed.
 */
#include "ui/QtReporter.h"

#include <QMessageBox>

namespace tablo {

void TQtReporter::Report(TBoxKind kind, const std::string& text) { MessageBox(parent_, kind, FromUtf8(text))->exec(); }

bool TQtReporter::Ask(const std::string& text) { return AskYesNo(parent_, FromUtf8(text)); }

std::unique_ptr<QMessageBox> MessageBox(QWidget* parent, TBoxKind kind, const QString& text) {
    // Error maps to the Critical icon and Warning to the Warning icon; every other kind,
    // Confirmation included, gets the Information icon.
    return std::make_unique<QMessageBox>(kind == TBoxKind::Error     ? QMessageBox::Critical
                                         : kind == TBoxKind::Warning ? QMessageBox::Warning
                                                                     : QMessageBox::Information,
                                         FromUtf8(BoxTitle(kind)), text, QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> QuestionBox(QWidget* parent, const QString& text, const QString& detail) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, FromUtf8(BoxTitle(TBoxKind::Confirmation)), text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    box->setInformativeText(detail);
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& detail) {
    return QuestionBox(parent, text, detail)->exec() == QMessageBox::Yes;
}

}  // namespace tablo
