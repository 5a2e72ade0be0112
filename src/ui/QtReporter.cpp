#include "ui/QtReporter.h"

#include <QMessageBox>

#include "platform/Text.h"

namespace tablo {

void TQtReporter::Report(TBoxKind kind, const std::string& text) {
    QMessageBox box(kind == TBoxKind::Error     ? QMessageBox::Critical
                    : kind == TBoxKind::Warning ? QMessageBox::Warning
                                                : QMessageBox::Information,
                    FromUtf8(BoxTitle(kind)), FromUtf8(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool TQtReporter::Ask(const std::string& text) {
    QMessageBox box(QMessageBox::Question, FromUtf8(BoxTitle(TBoxKind::Confirmation)), FromUtf8(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString FromCp1251(const std::string& s) { return FromUtf8(Cp1251ToUtf8(s)); }

std::string ToCp1251(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace tablo
