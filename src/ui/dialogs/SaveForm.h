#pragma once
// TSaveForm: "Сохранить изменения?" with "Да", "Нет" and "Отмена" (Esc is "Отмена").
#include <memory>

class QMessageBox;
class QWidget;

namespace tablo {

enum class TSaveChoice { Yes, No, Cancel };

std::unique_ptr<QMessageBox> SaveFormBox(QWidget* parent);
TSaveChoice AskSaveForm(QWidget* parent);

}  // namespace tablo
