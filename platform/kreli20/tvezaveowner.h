#pragma once
#include <QObject>

// Holder of a private computation copy that the framework may ask to give it up.
class TVezave_Owner : public QObject
{
    Q_OBJECT
public:
    explicit TVezave_Owner(QObject* parent = nullptr) : QObject(parent) {}
    // Frees the copy; the owner takes a new one when next needed.
    virtual void releaseTVezave() = 0;
};
