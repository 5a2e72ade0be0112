#pragma once
// "Текстовые сообщения": the messages of the message database as a check list; the ticked ones are the
// choice. A chosen message whose GUID the database no longer has stays in the list with its own text.
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace tablo {

class TMessageDB;

class TMessageDbForm : public QDialog {
    Q_OBJECT
public:
    // chosen: message element texts (GUID first).
    TMessageDbForm(const TMessageDB& db, const std::vector<std::string>& chosen, QWidget* parent = nullptr);
    // The ticked messages' element texts, in list order.
    std::vector<std::string> Chosen() const;

private:
    QListWidget* lbMessages_;
    std::vector<std::string> forms_;
};

}  // namespace tablo
