#pragma once
#include <QRect>

// What a change of the board needs repainted, from least to most.
struct Repaint {
    enum Kind {
        None,    // nothing changed on screen
        Current, // the node being drawn moved on: compose it over the page
        Newest,  // the newest node of the page was added: draw only it into the page
        Area,    // the page changed inside `area`: redraw the page there
        All,     // redraw the whole page
    };
    Kind kind = None;
    QRect area;

    static Repaint Of(Kind k) { return Repaint{k, {}}; }
    static Repaint In(const QRect& r) { return r.isEmpty() ? Repaint{} : Repaint{Area, r}; }
    bool Erases() const { return kind >= Newest; }

    // Adds another change; two page changes that cannot be painted one
    // after the other become a whole redraw.
    Repaint& operator|=(const Repaint& o)
    {
        if (o.kind == None || o.kind == Current) {
            if (kind == None)
                kind = o.kind;
            return *this;
        }
        if (kind == None || kind == Current) {
            *this = o;
            return *this;
        }
        if (kind == Area && o.kind == Area) {
            area |= o.area;
            return *this;
        }
        *this = Of(All);
        return *this;
    }
};
