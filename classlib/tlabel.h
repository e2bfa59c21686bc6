// SPDX-License-Identifier: MIT
// A line of text on a window, transparent over whatever lies under it. A label can be a link: a tab
// stop that Enter and Space click, underlined while it has the focus, a link to assistive technology.
#pragma once

#include "tcontrol.h"

#include <string>
#include <vector>

class TLabel : public TControl
{
public:
    explicit TLabel(TWinControl* parent, const std::string& caption = {});
    ~TLabel() override;

    // Sized to its text: the width follows every new caption and the designed width is only a start.
    void SetAutoSize(bool autoSize);
    bool SizedToContent() const override;
    // Texts the label will show in place of its caption (a clock's widest lines): the window makes room
    // for the widest of them as for the caption, before they are ever shown.
    const std::vector<std::string>& SampleTexts() const;
    void SetSampleTexts(std::vector<std::string> texts);

    // The control this label names for assistive technology (the dial is named by its value line).
    void SetFocusControl(TControl* control);

    bool IsLink() const;
    void SetLink(bool link);
    // The colour the text is drawn in. Where the user asked for high contrast, the colours the design
    // chose give way to the scheme's: a link's to the link colour, a coloured label's to the text colour.
    TColor ShownColor(bool highContrast) const;
    bool KeyDown(const TKeyEvent& key) override;
    TAccessibleInfo AccessibleInfo() const override;

protected:
    void UpdateBounds() override;
    void CaptionChanged() override;

private:
    std::vector<std::string> m_sampleTexts;
    bool m_autoSize = false;
    bool m_link = false;
};
