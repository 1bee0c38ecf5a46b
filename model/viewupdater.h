#ifndef QUARVEX_VIEWUPDATER_H
#define QUARVEX_VIEWUPDATER_H

// What dialogs below the 3D view need of it: a repaint after they change
// marks, bonds or the selection. The view implements it.

class ViewUpdater {
public:
    virtual ~ViewUpdater() = default;
    virtual void update_view() = 0;
};

#endif
