#pragma once

#include <QFrame>

namespace toolkit {

enum class Bevel { None, Lowered, Raised };

// A panel framed by up to two bevels, each one pixel wide: the outer one at the panel's edge,
// the inner one just inside it (or at the edge when there is no outer one). A lowered bevel
// has its top and left lines in the shadow grey and its bottom and right lines in the
// highlight white, so the panel seems pressed into its window; a raised one the other way
// round. The contents lie inside the bevels.
//
// As a frame it reports the outermost bevel's shadow (Sunken for lowered, Raised for raised).
class BevelPanel : public QFrame {
    Q_OBJECT
public:
    BevelPanel(Bevel outer, Bevel inner, QWidget* parent);

    Bevel outerBevel() const { return outer_; }
    Bevel innerBevel() const { return inner_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_;
    Bevel inner_;
};

} // namespace toolkit
