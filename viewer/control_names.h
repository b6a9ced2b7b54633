// Object names for a form's controls: a window keeps its controls to
// itself, and whoever else needs one (tests, the keyboard map, remembered
// settings) finds it by the name it has in the form.
#pragma once

#include <QObject>
#include <QString>

#include <initializer_list>
#include <utility>

inline void Name_Controls(std::initializer_list<std::pair<QObject*, const char*>> Controls)
{
    for (const auto& [control, name] : Controls)
        control->setObjectName(QString::fromLatin1(name));
}

// The control of Owner named Name, of type T; null when it has none.
template <class T> T* Named(const QObject& Owner, const char* Name)
{
    return Owner.findChild<T*>(QString::fromLatin1(Name));
}
