#pragma once
// TSaveForm: "Сохранить изменения?" with "Да", "Нет" and "Отмена" (Esc is "Отмена").
#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace tablo {

enum class TSaveChoice { Yes, No, Cancel };

// title: the window's name ("Редактор шрифтов", "Редактор сценариев").
std::unique_ptr<QMessageBox> SaveFormBox(QWidget* parent, const QString& title = "Редактор шрифтов");
TSaveChoice AskSaveForm(QWidget* parent, const QString& title = "Редактор шрифтов");

}  // namespace tablo
