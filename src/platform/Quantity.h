#pragma once

#include <QString>

// A side's quantity text is kept so that its whole part lies between 1 and 100;
// a valid text stays exactly as typed, fraction included ("2.5").

// The quantity of a text: the largest whole number not above its value, read
// with the user's number format. False when the text is not a number.
bool ReadQuantity(const QString& text, double* quantity);

// The text after the change handling: not a number gives "1", a quantity of 0
// or less "1", above 100 "100"; a valid text comes back unchanged.
QString CorrectQuantityText(const QString& text);

// Arrow keys: the quantity plus (up) or minus (down) one as decimal digits,
// then corrected. Any other key leaves the text.
enum class QuantityKey { Up, Down, Other };
QString StepQuantityText(const QString& text, QuantityKey key);

// The title line: "10 Pikeman againts 10 Bowman" (the word is "againts").
QString TitleText(const QString& qtyText1, const QString& name1, const QString& qtyText2,
                  const QString& name2);
