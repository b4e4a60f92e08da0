// The colour-bar column of a plot, kept apart so that plots without one need none of its code.
#include "plot/colour_bar.hpp"
#include "plot/image_item.hpp"
#include "plot/plot_item.hpp"

namespace plot {

ColourBar* PlotItem::addColourBar(ImageItem* image) {
    if (colourBar_ == nullptr) {
        colourBar_ = new ColourBar(this);
        ColourBar* bar = colourBar_;
        barThickness_ = [bar] { return bar->preferredThickness(); };
        placeBar_ = [bar](const QRectF& column, double top, double height) {
            bar->place(column, top, height);
        };
        connect(colourBar_, &ColourBar::thicknessChanged, this, &PlotItem::relayout);
    }
    colourBar_->setImageItem(image);
    relayout();
    return colourBar_;
}

}  // namespace plot
