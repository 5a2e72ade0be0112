#pragma once
// The dialogs and questions the script editor opens, behind one interface so that tests answer them; the
// editor's own implementation shows the real ones.
#include <QString>
#include <optional>

#include "platform/EffectSpeeds.h"
#include "scripts/ScriptEditing.h"
#include "ui/dialogs/BlockParams.h"
#include "ui/dialogs/SaveForm.h"

class QWidget;

namespace tablo {

class TFontsLib;
class TReporter;

class TScriptDialogs {
public:
    virtual ~TScriptDialogs() = default;
    // "Сохранить изменения?" with "Да", "Нет", "Отмена".
    virtual TSaveChoice AskSave(QWidget* parent);
    // A yes/no question ("Подтверждение"); No is the default.
    virtual bool Confirm(QWidget* parent, const QString& text, const QString& detail);
    // A script file to open or to save to ("Сценарии табло (*.prg)"); empty when cancelled.
    virtual QString OpenProgram(QWidget* parent, const QString& startDir);
    virtual QString SaveProgram(QWidget* parent, const QString& startDir);
    virtual std::optional<TBlockParams> BlockParams(QWidget* parent, const TBlockParams& params);
    virtual std::optional<TScrolling> Scrolling(QWidget* parent, const TScrolling& scrolling, const TFontsLib& fonts,
                                                int boardRows);
    virtual std::optional<TEffectSpeeds> EffectSpeeds(QWidget* parent, const TEffectSpeeds& speeds);
    // The font editor on a font file; true when the font was saved in it.
    virtual bool RunFontEditor(QWidget* parent, const QString& file, TReporter& reporter);
};

}  // namespace tablo
