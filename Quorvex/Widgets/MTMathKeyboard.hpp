#pragma once
// An on-screen math keyboard that an editable math label keeps informed: when editing starts and
// ends, and which keys suit the caret's place.

class MTEditableMathLabel;

class MTMathKeyboard {
 public:
  virtual ~MTMathKeyboard() = default;
  virtual void startedEditing(MTEditableMathLabel& label) = 0;
  virtual void finishedEditing(MTEditableMathLabel& label) = 0;
  virtual void setExponentHighlighted(bool highlighted) = 0;
  virtual void setRadicalHighlighted(bool highlighted) = 0;
  virtual void setSquareRootHighlighted(bool highlighted) = 0;
  virtual void setEqualsAllowed(bool allowed) = 0;
};
