/*
 * Builds and runs the template settings dialog over a working copy, state_, which holds the script
 * templates and language options. Every edit goes through Push, which records before and after
 * snapshots on undo_. Undo or redo brings a snapshot back through SetState, which refills the
 * controls while filling_ is set, so the refill raises no new edits. The sound templates are
 * edited separately in sounds_ by the playlist panels, which share undo_. Result() merges the live
 * controls into a final state, and Apply writes that state and sounds_ into the settings and saves
 * them, rolling back if saving throws.
 */
#include "ui/dialogs/TemplateConfig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Reporter.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/commands/SnapshotCommand.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/widgets/InnerTabloTempl.h"
#include "ui/widgets/PlayListEditor.h"
#include "ui/widgets/TabloTempl.h"

namespace tablo {

namespace {

// This is the Type that Result stores for every active interior board slot.
constexpr uint8_t kInteriorType = 5;

// There is one caption per stop event, in the order of the sound tabs and of the event index given
// to each playlist panel.
const char* const kEventCaptions[kTemplateEvents] = {"Отправка к остановке", "Приближение к остановке", "Остановка",
                                                     "Конечная остановка"};

// Adds a labelled spin box row limited to low..high. The cast requires layout to be a QBoxLayout.
QSpinBox* Field(QWidget* parent, QLayout* layout, const char* name, const char* label, int low, int high) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(low, high);
    row->addWidget(field);
    row->addStretch();
    static_cast<QBoxLayout*>(layout)->addLayout(row);
    return field;
}

}  // namespace

// Compares each slot's type, options and text templates, plus the two language options. Push uses
// this comparison to drop edits that change nothing.
bool operator==(const TTemplateState& a, const TTemplateState& b) {
    for (size_t i = 0; i < a.ScriptTemplates.size(); ++i) {
        const TScriptTemplate &x = a.ScriptTemplates[i], &y = b.ScriptTemplates[i];
        if (x.Type != y.Type || x.Options != y.Options || x.StrTemplates != y.StrTemplates) return false;
    }
    return a.LangPause == b.LangPause && a.MaxLangs == b.MaxLangs;
}

TfrmTemplateConfig::TfrmTemplateConfig(TStartup& app, TSimplePlayer* player, QWidget* parent)
    : QDialog(parent), app_(app), sounds_(app.Setup()) {
    setObjectName("frmTemplateConfig");
    setWindowTitle("Настройка шаблонов");
    AddUndoShortcuts(this, undo_);
    // Without the program's player the dialog owns one, and ownPlayer_ keeps it alive for as long
    // as the panels that hold it by reference.
    if (!player) {
        ownPlayer_ = std::make_unique<TSimplePlayer>();
        player = ownPlayer_.get();
    }
    const TSetup& setup = app.Setup();
    // The settings' values are copied, so edits stay local until Apply.
    state_ = {setup.ScriptTemplates, setup.LangPause, setup.MaxLangs};

    auto* outer = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    auto* soundGroup = new QGroupBox("Звуковые шаблоны:", this);
    soundGroup->setObjectName("gbSounds");
    auto* soundLayout = new QVBoxLayout(soundGroup);
    auto* tcSounds = new QTabWidget(soundGroup);
    tcSounds->setObjectName("tcSounds");
    for (int e = 0; e < kTemplateEvents; ++e) {
        // Each panel edits sounds_.PlayList(e), which is the dialog's copy of the sound templates,
        // not the settings themselves.
        auto* panel = new TfPlayListEditor(sounds_.PlayList(e), undo_, setup, *player, tcSounds);
        panel->setObjectName(QString("fSound%1").arg(e));
        // Every template may name the current stop's sounds; the stop itself also the next one's.
        panel->SetStopChoices(true, e == 2);
        tcSounds->addTab(panel, kEventCaptions[e]);
        soundPanels_[static_cast<size_t>(e)] = panel;
    }
    soundLayout->addWidget(tcSounds);
    layout->addWidget(soundGroup, 1);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    auto* boardGroup = new QGroupBox("Настройка генерации сценариев табло", this);
    boardGroup->setObjectName("gbBoards");
    auto* boardLayout = new QVBoxLayout(boardGroup);
    tcBoards_ = new QTabWidget(boardGroup);
    tcBoards_->setObjectName("tcBoards");
    const DeviceProfile& profile = app.Profile();
    for (int b = 0; b < kBoardCount; ++b) {
        const TBoardProfile& board = profile.Boards[static_cast<size_t>(b)];
        // An inactive slot gets no tab and leaves both of its panel pointers null, which Fill,
        // ControlsChanged and Result all check for.
        if (!board.Active()) continue;
        if (board.IsInner) {
            auto* panel = new TfInnerTabloTempl(tcBoards_);
            // Interior boards have no live controls; each event's texts are edited in a separate
            // dialog, and b is captured so the right slot is changed.
            connect(panel, &TfInnerTabloTempl::EditEvent, this, [this, b](int e) { EditEvent(b, e); });
            innerPanels_[static_cast<size_t>(b)] = panel;
            tcBoards_->addTab(panel, FromCp1251(board.Name));
        } else {
            auto* panel = new TfTabloTempl(tcBoards_);
            // Any change in a normal board panel rebuilds the whole state from all the panels.
            connect(panel, &TfTabloTempl::Changed, this, &TfrmTemplateConfig::ControlsChanged);
            boardPanels_[static_cast<size_t>(b)] = panel;
            tcBoards_->addTab(panel, FromCp1251(board.Name));
        }
    }
    boardLayout->addWidget(tcBoards_);
    right->addWidget(boardGroup, 1);

    auto* langGroup = new QGroupBox("Языковые опции", this);
    langGroup->setObjectName("gbLanguages");
    auto* langLayout = new QVBoxLayout(langGroup);
    langLayout->addWidget(new QLabel("Ограничить число языков для табло ", langGroup));
    seMaxLangs_ = Field(langGroup, langLayout, "seMaxLangs", "Число языков:", 1, 3);
    langLayout->addWidget(new QLabel("Пауза между сообщениями на разных языках", langGroup));
    seLangPause_ = Field(langGroup, langLayout, "seLangPause", "Пауза (сек):", 1, 5);
    right->addWidget(langGroup);
    // valueChanged also fires from Fill's setValue calls, and filling_ keeps those from recording
    // undo steps.
    for (QSpinBox* field : {seMaxLangs_, seLangPause_})
        connect(field, &QSpinBox::valueChanged, this, &TfrmTemplateConfig::ControlsChanged);
    // The additional script the generated one could be completed with is not offered: its controls stay
    // hidden.
    auto* cbAddScript = new QCheckBox("Дополнять  редактируемым сценарием", this);
    cbAddScript->setObjectName("cbAddScript");
    cbAddScript->hide();
    auto* btnEditScript = new QPushButton("Редактировать сценарий", this);
    btnEditScript->setObjectName("btnEditScript");
    btnEditScript->hide();
    AddOkCancel(this);
    // Fill runs only after every panel exists, because it writes into them.
    Fill();
    resize(960, 600);
}

TfrmTemplateConfig::~TfrmTemplateConfig() = default;

void TfrmTemplateConfig::Fill() {
    // SetTemplate and setValue emit change signals, and filling_ makes ControlsChanged ignore
    // them, so a refill neither pushes undo steps nor recurses.
    filling_ = true;
    for (int b = 0; b < kBoardCount; ++b)
        if (TfTabloTempl* panel = boardPanels_[static_cast<size_t>(b)]) {
            const TScriptTemplate& t = state_.ScriptTemplates[static_cast<size_t>(b)];
            panel->SetTemplate(t.Type, t.Options);
        }
    seMaxLangs_->setValue(state_.MaxLangs);
    seLangPause_->setValue(state_.LangPause);
    filling_ = false;
}

void TfrmTemplateConfig::SetState(const TTemplateState& state) {
    state_ = state;
    Fill();
}

void TfrmTemplateConfig::Push(const QString& text, const TTemplateState& after) {
    // A signal that leaves the state as it was, such as a panel re-emitting its current type, adds
    // no undo step.
    if (after == state_) return;
    // state_ is not assigned here; it changes only in this callback, when the stack applies a
    // snapshot.
    undo_.push(new TSnapshotCommand<TTemplateState>(text, state_, after, [this](const TTemplateState& s) {
        // The comparison skips the refill when the controls already show that state, as they do
        // right after the edit that produced it.
        if (!(s == state_)) SetState(s);
    }));
}

void TfrmTemplateConfig::ControlsChanged() {
    if (filling_) return;
    TTemplateState after = state_;
    for (int b = 0; b < kBoardCount; ++b)
        if (const TfTabloTempl* panel = boardPanels_[static_cast<size_t>(b)]) {
            TScriptTemplate& t = after.ScriptTemplates[static_cast<size_t>(b)];
            t.Type = panel->Type();
            t.Options = panel->Options();
        }
    after.MaxLangs = static_cast<uint8_t>(seMaxLangs_->value());
    after.LangPause = static_cast<uint8_t>(seLangPause_->value());
    Push("Шаблон табло", after);
}

void TfrmTemplateConfig::EditEvent(int slot, int event) {
    TScriptTemplate& current = state_.ScriptTemplates[static_cast<size_t>(slot)];
    // texts is a copy, so a cancelled editor leaves state_ untouched.
    TEventTexts texts = current.StrTemplates[static_cast<size_t>(event)];
    bool take = false;
    // When EditTexts is set it replaces the dialog, which lets tests answer it.
    if (EditTexts) {
        take = EditTexts(slot, event, texts);
    } else {
        TfrmLanguagesTemplates dialog(texts, app_.Fonts(), this);
        take = dialog.exec() == QDialog::Accepted;
        if (take) texts = dialog.Texts();
    }
    if (!take) return;
    TTemplateState after = state_;
    after.ScriptTemplates[static_cast<size_t>(slot)].StrTemplates[static_cast<size_t>(event)] = texts;
    Push("Текстовые шаблоны", after);
}

TTemplateState TfrmTemplateConfig::Result() const {
    // Result starts from state_ for the text templates but reads the board panels and spin boxes
    // again instead of relying on state_ alone.
    TTemplateState result = state_;
    const DeviceProfile& profile = app_.Profile();
    for (int b = 0; b < kBoardCount; ++b) {
        const TBoardProfile& board = profile.Boards[static_cast<size_t>(b)];
        TScriptTemplate& t = result.ScriptTemplates[static_cast<size_t>(b)];
        if (!board.Active()) {
            // A slot whose board is inactive gets Type 0 whatever it held before.
            t.Type = 0;
        } else if (board.IsInner) {
            t.Type = kInteriorType;
        } else if (const TfTabloTempl* panel = boardPanels_[static_cast<size_t>(b)]) {
            t.Type = panel->Type();
            t.Options = panel->Options();
        }
    }
    result.MaxLangs = static_cast<uint8_t>(seMaxLangs_->value());
    result.LangPause = static_cast<uint8_t>(seLangPause_->value());
    return result;
}

bool TfrmTemplateConfig::Apply(TReporter& reporter) {
    TSetup& setup = app_.Setup();
    // The whole settings value is kept so it can be restored if saving throws.
    const TSetupConfig old = setup;
    const TTemplateState result = Result();
    // The sound templates and then the other values all go into setup before the single save.
    sounds_.StoreTo(setup);
    setup.ScriptTemplates = result.ScriptTemplates;
    setup.LangPause = result.LangPause;
    setup.MaxLangs = result.MaxLangs;
    try {
        setup.Save(true, TSetup::TConfigSave::UserEdited);
    } catch (const std::exception& e) {
        // Assigning through the TSetupConfig base puts back the values that were copied into old.
        static_cast<TSetupConfig&>(setup) = old;
        reporter.Error(e.what());
        return false;
    }
    return true;
}

// With a null player the dialog creates its own. Apply runs only after "Ок", and its result is
// whether the save succeeded.
bool RunTemplateConfig(QWidget* parent, TStartup& app, TReporter& reporter) {
    TfrmTemplateConfig dialog(app, nullptr, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    return dialog.Apply(reporter);
}

}  // namespace tablo
