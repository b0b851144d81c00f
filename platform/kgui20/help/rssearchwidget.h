#pragma once
#include <QWidget>

// The framework's search panel (help and form search), named "rsSearchWidget"; it lays its
// results out again at its next show when the fonts changed.
class rsSearchWidget : public QWidget
{
    Q_OBJECT
public:
    explicit rsSearchWidget(QWidget* parent = nullptr);
    void rebuildAtNextShow() { m_rebuild = true; }
    bool rebuildPending() const { return m_rebuild; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_rebuild = false;
};
