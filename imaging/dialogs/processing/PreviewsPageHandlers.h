#pragma once
// The handlers of the processing preview pages: a change of a control takes the page's
// values into its parameters and previews when the lock is down. Each does nothing while
// the dialog writes its defaults into the controls.

class TfPreviews;

struct PreviewsPageHandlers {
  static void ContrastBars(TfPreviews& F);
  static void ContrastEdits(TfPreviews& F);
  static void HsvBars(TfPreviews& F);
  static void HsvEdits(TfPreviews& F);
  static void BaseColorChange(TfPreviews& F);
  static void HslBars(TfPreviews& F);
  static void HslEdits(TfPreviews& F);
  static void RgbBars(TfPreviews& F);
  static void RgbEdits(TfPreviews& F);
  static void FilterEdit(TfPreviews& F, int Index);
  static void PresetClick(TfPreviews& F);
  static void LoadFilterClick(TfPreviews& F);
  static void SaveFilterClick(TfPreviews& F);
  static void ThresholdRuler(TfPreviews& F, int Grip);
  static void EqualizeRuler(TfPreviews& F, int Grip);
  static void ChannelsClick(TfPreviews& F);
  static void BumpEdits(TfPreviews& F);
  static void BumpColorChange(TfPreviews& F);
  static void LensEdits(TfPreviews& F);
  static void WaveEdits(TfPreviews& F);
  static void MorphChange(TfPreviews& F);
  static void RotateBar(TfPreviews& F);
  static void RotateEdit(TfPreviews& F);
};
