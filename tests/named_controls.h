// Finds a window's controls by their object names, the names they have in
// their form, so that tests drive a window as a user does, through its
// actions, fields and panes. A control that should be there and is not fails
// the test that asked.
#pragma once

#include <QAction>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace test {

// The child of view named name, of type T; throws when there is none.
template <class T> T* Find(const QWidget& view, const char* name)
{
    T* found = view.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("the window has no control named ") + name);
    return found;
}

inline QAction* Find_Action(const QWidget& view, const char* name)
{
    return Find<QAction>(view, name);
}

} // namespace test
