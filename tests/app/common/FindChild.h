#pragma once
// Reaching a window's widgets as the GUI tests do: by the object names that the forms give
// them, since the windows keep their forms to themselves.
#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// The child of that class and object name, at any depth. A missing one fails the running
// test: the exception ends it, and GoogleTest reports the name.
template <class T> T* child(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named " +
                                 name);
    return found;
}

// The one child of that class, at any depth, for a child that no form names (the main
// window's progress dialog). None, or more than one, fails the running test.
template <class T> T* onlyChild(const QObject* parent) {
    const QList<T*> found = parent->findChildren<T*>();
    if (found.size() != 1)
        throw std::runtime_error(std::to_string(found.size()) + " " +
                                 T::staticMetaObject.className() + " children, not one");
    return found.front();
}
