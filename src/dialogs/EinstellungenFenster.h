#pragma once
// The settings dialog: folders, scan format, result columns, locked tree, slide show, e-mail,
// the toolbar's buttons and the preview extensions. OK stores the controls into Optionen;
// the settings file is written when the program ends. The toolbar follows the button list at
// once; Cancel puts it back as it was.

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeView;
class QAction;
class TElidedLabel;
class TRadioGroup;
class TTabPage;

class TEinstellungenForm : public QDialog {
    Q_OBJECT
public:
    TEinstellungenForm(QWidget* owner, QToolBar* toolbar, QWidget* toolbarPanel);

    QTabWidget* PageControl1 = nullptr;
    TTabPage* AllgemeinSheet = nullptr;
    TTabPage* SymbolSheet = nullptr;
    TTabPage* VorschauSheet = nullptr;
    TRadioGroup* ScanFormatRG = nullptr;
    QGroupBox* OrdnerGB = nullptr;
    QLabel* ImportOrdnerBezLabel = nullptr;
    QLabel* ExportOrdnerBezLabel = nullptr;
    TElidedLabel* ImportOrdnerLabel = nullptr;
    TElidedLabel* ExportOrdnerLabel = nullptr;
    QPushButton* ImportOrdnerWaehlenButton = nullptr;
    QPushButton* ExportOrdnerWaehlenButton = nullptr;
    QCheckBox* NeueDokOrdnerZeigenCB = nullptr;
    QGroupBox* AnderesGB = nullptr;
    QCheckBox* DatumUndGroesseCB = nullptr;
    QLabel* DatumUndGroesseLabel = nullptr;
    QCheckBox* ReadOnlyTreeCB = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* SlideSecLabel = nullptr;
    QSpinBox* SlideSecSpin = nullptr;
    QGroupBox* EMailGB = nullptr;
    QLineEdit* EMailEdit = nullptr;
    QTreeView* SymbolListe = nullptr;
    QTreeView* ExtListe = nullptr;
    QToolButton* ExtNeuButton = nullptr;
    QToolButton* ExtLoeschButton = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QPushButton* HilfeButton = nullptr;

    QToolBar* Toolbar = nullptr;

    // The two folders as they will be stored (the labels show them elided).
    QString ImportFolder;
    QString ExportFolder;

    // The folder chooser (start folder, caption) -> the chosen folder or '' when cancelled;
    // tests replace it.
    std::function<QString(const QString& initial, const QString& caption)> ChooseFolder;

    // The preview extensions as the list holds them.
    QStringList Extensions() const;

    void OKButtonClick();
    void ImportOrdnerWaehlenButtonClick();
    void ExportOrdnerWaehlenButtonClick();
    void ExtNeuButtonClick();
    void ExtLoeschButtonClick();

signals:
    void HelpRequested(const QString& page, const QString& anchor);

protected:
    void done(int result) override;

private:
    void BuildAllgemeinSheet();
    void BuildSymbolSheet();
    void BuildVorschauSheet();
    void LoadSettings();
    void FillButtonList();
    void ButtonChecked(QAction* button, bool visible);
    QList<QAction*> ToolbarButtons() const;

    QWidget* m_toolbarPanel = nullptr;
    QStandardItemModel* m_buttons = nullptr;
    QStandardItemModel* m_extensions = nullptr;
    // The toolbar as it was when the dialog opened, for Cancel.
    QList<QPair<QAction*, bool>> m_shownAtStart;
    bool m_panelShownAtStart = true;
};
