/*
 * Each virtual method runs one modal dialog and turns a cancel into an empty result, either
 * nullopt or an empty string. A subclass can therefore return answers without showing any window.
 */
#include "ui/dialogs/FontDialogs.h"

#include <QFileDialog>
#include <QImageReader>

#include "ui/dialogs/EditForm.h"

namespace tablo {

QString PictureFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    // With readers for bmp and png, the first filter reads "Все рисунки (*.bmp *.png)", followed
    // by three fixed single-format filters.
    return "Все рисунки (" + patterns.join(' ') + ");;Рисунки BMP (*.bmp);;Рисунки PNG (*.png);;Значки (*.ico)";
}

TSaveChoice TFontDialogs::AskSave(QWidget* parent) { return AskSaveForm(parent); }

std::optional<TCharChoice> TFontDialogs::NewChar(QWidget* parent) {
    TNewCharForm dialog(parent);
    // An accepted dialog that holds no choice counts the same as a cancel.
    if (dialog.exec() != QDialog::Accepted || !dialog.HasChoice()) return std::nullopt;
    return dialog.Choice();
}

std::optional<TMyChar> TFontDialogs::EditGlyph(QWidget* parent, const TMyChar& glyph) {
    TEditForm dialog(glyph, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Glyph();
}

std::optional<TFontSize> TFontDialogs::FontSize(QWidget* parent, const TFontSize& size) {
    TSizeForm dialog(size, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Size();
}

QString TFontDialogs::OpenPicture(QWidget* parent, const QString& title) {
    return QFileDialog::getOpenFileName(parent, title, QString(), PictureFilter());
}

QString TFontDialogs::SavePicture(QWidget* parent, const QString& title) {
    QFileDialog dialog(parent, title, "Char.bmp", "Рисунки BMP (*.bmp);;Рисунки PNG (*.png);;Значки (*.ico)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .bmp, so "glyph" becomes "glyph.bmp".
    dialog.setDefaultSuffix("bmp");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString TFontDialogs::SaveFontFile(QWidget* parent, const QString& startDir) {
    QFileDialog dialog(parent, "Сохранить шрифт", startDir, "Шрифты табло (*.fnt)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The same holds for fonts: "route1" becomes "route1.fnt", and the dialog starts in startDir.
    dialog.setDefaultSuffix("fnt");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace tablo
