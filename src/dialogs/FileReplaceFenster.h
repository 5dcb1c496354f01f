#pragma once
// The program's one question whether an existing file is to be replaced by another: both files
// side by side, as pictures when the existing one is a picture the preview shows, else with
// their icons, sizes and dates. The window only asks; the caller moves or copies.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class TFileReplaceForm : public QDialog {
    Q_OBJECT
public:
    TFileReplaceForm(QWidget* owner, const QString& existingFile, const QString& newFile);

    QString ExistingFile;
    QString NewFile;
    QString ExistingExt; // with its dot

    QStackedWidget* PageControl = nullptr;
    QWidget* NormalSheet = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* FileNameLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* File1Symbol = nullptr;
    QLabel* File1GroesseLabel = nullptr;
    QLabel* File1DatumLabel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* File2Symbol = nullptr;
    QLabel* File2GroesseLabel = nullptr;
    QLabel* File2DatumLabel = nullptr;
    QWidget* BildSheet = nullptr;
    QGroupBox* File1GB = nullptr;
    QGroupBox* File2GB = nullptr;
    QLabel* File1NameLabel = nullptr;
    QLabel* File2NameLabel = nullptr;
    QLabel* File1DatumPanel = nullptr;
    QLabel* File2DatumPanel = nullptr;
    QLabel* File1Image = nullptr;
    QLabel* File2Image = nullptr;
    QPushButton* ErsetzenButton = nullptr;
    QPushButton* NichtErsetzenButton = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* HilfeButton = nullptr;

signals:
    void HelpRequested(const QString& page, const QString& anchor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildNormalSheet();
    void BuildBildSheet();
    void ShowNormalSheet();
    void ShowBildSheet();
    bool m_shown = false;
};

// Asks whether existingFile is to be replaced by newFile, over the active window (else the
// program's main window): QMessageBox::Yes replace, No keep the existing file, Cancel (also
// when the window is closed).
int ConfirmFileReplace(const QString& existingFile, const QString& newFile);
