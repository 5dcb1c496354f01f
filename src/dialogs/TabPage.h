#pragma once
// A page of a tab widget whose tab text is its title, so the language script's Caption of a
// page names its tab.

#include <QWidget>

class TTabPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title WRITE SetTitle)
public:
    explicit TTabPage(const QString& name, QWidget* parent = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString& title);

private:
    QString m_title;
};
