#pragma once

#include "ImageButton.h"

#include <QKeySequence>

// The image button that opens the Analysis window. Unlike the other pictures
// it has an access key, underlined in its lettering.
class AnalysisButton : public ImageButton {
    Q_OBJECT
public:
    static inline const QKeySequence AccessKey{Qt::ALT | Qt::Key_A};

    explicit AnalysisButton(QWidget* parent = nullptr);
    QKeySequence accessKey() const override { return AccessKey; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
