/*
 * Fills a ribbon with the word processor's usual pages, from File to View, and its application
 * menu. A small builder makes each action, ties it to the action list and hangs it on a button;
 * the layout then follows from the order of the calls, with break entries dividing the small
 * buttons. The first page stays empty because its tab stands for the application menu, and the
 * second one is selected at the end. The function appends to what the ribbon holds, so it expects
 * one without pages.
 */
#include "vcl/ui/ribbon/QMVRibbonStandard.h"

#include "vcl/ui/actions/QMVDocActions.h"
#include "vcl/ui/actions/QMVEditActions.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"

namespace qmv {

namespace {

// Carries the list and the owner that the new actions share. Add and Break are static because they
// need neither, and so can also take actions made elsewhere.
struct TBuilder {
  TQMVActionList& List;
  tk::TComponent* Owner;
  template <class T>
  T* Make() {
    // The action belongs to Owner, which frees it, so the plain pointer returned here needs no
    // delete.
    T* A = new T(Owner);
    A->SetActionList(&List);
    // Loaded is normally called by the toolkit after reading a form. These actions are made in
    // code, so it is called by hand, and after the action list is set.
    A->Loaded();
    return A;
  }
  // Returns the new button by reference so that the caller can go on to set its name, combo width
  // or group. Large buttons, check boxes and combos below leave Caption at false; the other small
  // buttons pass true.
  static TQMVRibbonButton& Add(TQMVRibbonButtons& Bs, tk::TAction* A, TQMVRibbonButtonStyle S = arbsNormal,
                               bool Caption = false) {
    // The button starts with an empty text and -1 for its second argument, and relies on its
    // action for what it shows.
    TQMVRibbonButton& B = Bs.Add(UString(), -1, A);
    B.SetStyle(S);
    if (Caption) B.ShowCaption = true;
    return B;
  }
  // A break is itself an entry among the buttons, without an action. It takes up an index there,
  // and the keyboard walk passes over it.
  static void Break(TQMVRibbonButtons& Bs) { Bs.Add().SetStyle(arbsBreak); }
};

}  // namespace

// ASave and AOpen may be null: without AOpen an open action is made here, without ASave the menu
// has no save item.
void QMVBuildStandardRibbon(TQMVRibbon& R, TQMVActionList& L, tk::TComponent* AOwner, tk::TAction* ASave,
                            tk::TAction* AOpen) {
  TBuilder B{L, AOwner};
  R.SetQMVActions(&L);
  // Page 0 gets no groups. The keyboard code opens the application menu from this tab and does not
  // select it as a page, so it must stay first.
  R.Pages().Add().SetCaption(u"File");

  TQMVRibbonPage& Home = R.Pages().Add();
  Home.SetCaption(u"Home");
  TQMVRibbonGroup& Clip = Home.Groups().Add();
  Clip.SetCaption(u"Clipboard");
  TBuilder::Add(Clip.LargeButtons(), B.Make<TQMVActionEditPaste>());
  TBuilder::Add(Clip.SmallButtons(), B.Make<TQMVActionEditCut>(), arbsNormal, true);
  // Two breaks part the three small buttons into three runs of one, beside the large paste button.
  TBuilder::Break(Clip.SmallButtons());
  TBuilder::Add(Clip.SmallButtons(), B.Make<TQMVActionEditCopy>(), arbsNormal, true);
  TBuilder::Break(Clip.SmallButtons());
  TBuilder::Add(Clip.SmallButtons(), B.Make<TQMVActionEditPasteSpecial>(), arbsNormal, true);

  TQMVRibbonGroup& Font = Home.Groups().Add();
  Font.SetCaption(u"Font");
  // The content part is a stop of its own for the keyboard, after the group's last button; its
  // action is the full font dialog's.
  Font.SetContent(true);
  Font.SetContentAction(B.Make<TQMVActionFontProps>());
  TQMVRibbonButton& Name = TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontName>(), arbsFontComboBox);
  // The list opens three character widths wide per unit, so 36 for the names and 9 for the sizes.
  // The names are not added here, since ShowListBox fills them in when the list opens.
  Name.ComboWidth = 12;
  Name.Name = u"FontName";
  TQMVRibbonButton& Size = TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontSize>(), arbsComboBox);
  Size.ComboWidth = 3;
  // The sizes are texts, and the opened list marks the one equal to the button's caption. A
  // caption of "11" selects the fourth entry, while "10.5" selects none.
  for (const char16_t* S : {u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"18", u"20", u"24", u"28", u"36", u"48", u"72"})
    Size.ComboItems.Add(S);
  // Buttons show their actions' captions: a caption of the button's own
  // would give way to the action's at its next change (a click on bold).
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontSizeInc>(), arbsNormal, true);
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontSizeDec>(), arbsNormal, true);
  TBuilder::Break(Font.SmallButtons());
  // The name is set through the reference that Add returns, which saves a variable for the button.
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontBold>(), arbsNormal, true).Name = u"Bold";
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontItalic>(), arbsNormal, true).Name = u"Italic";
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontUnderline>(), arbsDropDown, true);
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontStrikeThrough>(), arbsCheckBox);
  TBuilder::Break(Font.SmallButtons());
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontSubscript>(), arbsCheckBox);
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontSuperscript>(), arbsCheckBox);
  TBuilder::Add(Font.SmallButtons(), B.Make<TQMVActionFontColor>(), arbsSplitThemeColors, true);

  TQMVRibbonGroup& Para = Home.Groups().Add();
  Para.SetCaption(u"Paragraph");
  Para.SetContent(true);
  Para.SetContentAction(B.Make<TQMVActionParagraphProps>());
  // The braces make the three actions in the order written, before the first button is added. The
  // loop then gives them the same style and caption setting.
  for (tk::TAction* A : std::initializer_list<tk::TAction*>{B.Make<TQMVActionParaBullet>(), B.Make<TQMVActionParaNumbering>(),
                                                            B.Make<TQMVActionParaMultilevelList>()})
    TBuilder::Add(Para.SmallButtons(), A, arbsDropDown, true);
  TBuilder::Break(Para.SmallButtons());
  for (tk::TAction* A : std::initializer_list<tk::TAction*>{
           B.Make<TQMVActionParaAlignLeft>(), B.Make<TQMVActionParaAlignCenter>(), B.Make<TQMVActionParaAlignRight>(),
           B.Make<TQMVActionParaAlignJustify>()}) {
    TQMVRibbonButton& Btn = TBuilder::Add(Para.SmallButtons(), A, arbsNormal, true);
    // The four alignments share one group index, which marks them as belonging together; a fifth
    // alignment would need the same number.
    Btn.GroupIndex = 1;
  }
  TBuilder::Break(Para.SmallButtons());
  TBuilder::Add(Para.SmallButtons(), B.Make<TQMVActionParaIndentDec>(), arbsNormal, true);
  TBuilder::Add(Para.SmallButtons(), B.Make<TQMVActionParaIndentInc>(), arbsNormal, true);
  TBuilder::Add(Para.SmallButtons(), B.Make<TQMVActionParaLineSpacing>(), arbsDropDown, true);

  TQMVRibbonGroup& Edit = Home.Groups().Add();
  Edit.SetCaption(u"Editing");
  TBuilder::Add(Edit.SmallButtons(), B.Make<TQMVActionFind>(), arbsNormal, true);
  TBuilder::Break(Edit.SmallButtons());
  TBuilder::Add(Edit.SmallButtons(), B.Make<TQMVActionReplace>(), arbsNormal, true);
  TBuilder::Break(Edit.SmallButtons());
  TBuilder::Add(Edit.SmallButtons(), B.Make<TQMVActionFindNext>(), arbsNormal, true);

  // Pages are numbered in the order they are added: File 0, Home 1, Insert 2, Layout 3, Review 4,
  // View 5. A page put in before Home would shift the index selected at the end.
  TQMVRibbonPage& Insert = R.Pages().Add();
  Insert.SetCaption(u"Insert");
  TQMVRibbonGroup& Ins = Insert.Groups().Add();
  Ins.SetCaption(u"Insert");
  TBuilder::Add(Ins.LargeButtons(), B.Make<TQMVActionInsertTable>());
  TBuilder::Add(Ins.LargeButtons(), B.Make<TQMVActionInsertPicture>());
  TBuilder::Add(Ins.LargeButtons(), B.Make<TQMVActionTextBox>());
  TQMVRibbonGroup& Links = Insert.Groups().Add();
  Links.SetCaption(u"Links");
  TBuilder::Add(Links.LargeButtons(), B.Make<TQMVActionHyperlink>());
  TBuilder::Add(Links.LargeButtons(), B.Make<TQMVActionBookmarks>());

  // Page layout: the page's margins, orientation and size, the paragraph's
  // tabs, borders and shading, the style sheet.
  TQMVRibbonPage& Layout = R.Pages().Add();
  Layout.SetCaption(u"Layout");
  TQMVRibbonGroup& Page = Layout.Groups().Add();
  Page.SetCaption(u"Page Setup");
  Page.SetContent(true);
  Page.SetContentAction(B.Make<TQMVActionPageSetup>());
  // The three page buttons open lists, while the group's content part carries the page setup
  // action.
  TBuilder::Add(Page.LargeButtons(), B.Make<TQMVActionPageMargins>(), arbsDropDown);
  TBuilder::Add(Page.LargeButtons(), B.Make<TQMVActionPageOrientation>(), arbsDropDown);
  TBuilder::Add(Page.LargeButtons(), B.Make<TQMVActionPageSize>(), arbsDropDown);
  TQMVRibbonGroup& Shade = Layout.Groups().Add();
  Shade.SetCaption(u"Paragraph");
  TBuilder::Add(Shade.SmallButtons(), B.Make<TQMVActionTabs>(), arbsNormal, true);
  TBuilder::Add(Shade.SmallButtons(), B.Make<TQMVActionBorders>(), arbsNormal, true);
  TBuilder::Break(Shade.SmallButtons());
  // The colour button has a plain dialog button beside it, each with an action of its own.
  TBuilder::Add(Shade.SmallButtons(), B.Make<TQMVActionParaColor>(), arbsSplitThemeColors, true);
  TBuilder::Add(Shade.SmallButtons(), B.Make<TQMVActionParaColorDialog>(), arbsNormal, true);
  TBuilder::Break(Shade.SmallButtons());
  TBuilder::Add(Shade.SmallButtons(), B.Make<TQMVActionFontColorDialog>(), arbsNormal, true);
  TQMVRibbonGroup& Styles = Layout.Groups().Add();
  Styles.SetCaption(u"Styles");
  TBuilder::Add(Styles.LargeButtons(), B.Make<TQMVActionStyles>());

  TQMVRibbonPage& Review = R.Pages().Add();
  Review.SetCaption(u"Review");
  TQMVRibbonGroup& Proof = Review.Groups().Add();
  Proof.SetCaption(u"Proofing");
  TBuilder::Add(Proof.LargeButtons(), B.Make<TQMVActionSpellCheck>());
  TBuilder::Add(Proof.SmallButtons(), B.Make<TQMVActionSpellCheckAll>(), arbsNormal, true);
  TBuilder::Break(Proof.SmallButtons());
  TBuilder::Add(Proof.SmallButtons(), B.Make<TQMVActionSpellCheckClear>(), arbsNormal, true);
  TQMVRibbonGroup& Track = Review.Groups().Add();
  Track.SetCaption(u"Tracking");
  TBuilder::Add(Track.LargeButtons(), B.Make<TQMVActionRevTrackChanges>());
  TBuilder::Add(Track.LargeButtons(), B.Make<TQMVActionRevShowMarkup>(), arbsDropDown);
  TQMVRibbonGroup& Changes = Review.Groups().Add();
  Changes.SetCaption(u"Changes");
  TBuilder::Add(Changes.LargeButtons(), B.Make<TQMVActionRevAccept>());
  TBuilder::Add(Changes.LargeButtons(), B.Make<TQMVActionRevReject>());
  TBuilder::Add(Changes.SmallButtons(), B.Make<TQMVActionRevPrevious>(), arbsNormal, true);
  TBuilder::Break(Changes.SmallButtons());
  TBuilder::Add(Changes.SmallButtons(), B.Make<TQMVActionRevNext>(), arbsNormal, true);
  TBuilder::Break(Changes.SmallButtons());
  TBuilder::Add(Changes.SmallButtons(), B.Make<TQMVActionRevAcceptAll>(), arbsNormal, true);
  TBuilder::Add(Changes.SmallButtons(), B.Make<TQMVActionRevRejectAll>(), arbsNormal, true);
  // Goes to the Tracking group although Changes has been filled in between, and becomes its third
  // large button. The reference Track must therefore stay valid while further groups are added to
  // the page.
  TBuilder::Add(Track.LargeButtons(), B.Make<TQMVActionRevReviewingPane>());
  TQMVRibbonGroup& Protect = Review.Groups().Add();
  Protect.SetCaption(u"Protect");
  TBuilder::Add(Protect.LargeButtons(), B.Make<TQMVActionEncrypt>());

  // View: the layouts, what the window shows, the zoom, the preview, the
  // macros and the options.
  TQMVRibbonPage& View = R.Pages().Add();
  View.SetCaption(u"View");
  TQMVRibbonGroup& Views = View.Groups().Add();
  Views.SetCaption(u"Views");
  TBuilder::Add(Views.LargeButtons(), B.Make<TQMVActionLayoutPrint>());
  TBuilder::Add(Views.LargeButtons(), B.Make<TQMVActionLayoutWeb>());
  TBuilder::Add(Views.LargeButtons(), B.Make<TQMVActionPrintPreview>());
  TQMVRibbonGroup& Show = View.Groups().Add();
  Show.SetCaption(u"Show");
  // The check boxes here and in the Font group pass no caption flag, unlike the document structure
  // button below, which is a normal one.
  TBuilder::Add(Show.SmallButtons(), B.Make<TQMVActionShowRuler>(), arbsCheckBox);
  TBuilder::Break(Show.SmallButtons());
  TBuilder::Add(Show.SmallButtons(), B.Make<TQMVActionShowMargins>(), arbsCheckBox);
  TBuilder::Break(Show.SmallButtons());
  TBuilder::Add(Show.SmallButtons(), B.Make<TQMVActionShowDocStructure>(), arbsNormal, true);
  TQMVRibbonGroup& Zoom = View.Groups().Add();
  Zoom.SetCaption(u"Zoom");
  TBuilder::Add(Zoom.LargeButtons(), B.Make<TQMVActionZoom>(), arbsDropDown);
  TBuilder::Add(Zoom.LargeButtons(), B.Make<TQMVActionZoom100>());
  TQMVRibbonGroup& Macros = View.Groups().Add();
  Macros.SetCaption(u"Macros");
  TBuilder::Add(Macros.SmallButtons(), B.Make<TQMVActionMacroRecord>(), arbsNormal, true);
  TBuilder::Break(Macros.SmallButtons());
  TBuilder::Add(Macros.SmallButtons(), B.Make<TQMVActionMacroPlay>(), arbsNormal, true);
  TQMVRibbonGroup& Opts = View.Groups().Add();
  Opts.SetCaption(u"Options");
  TBuilder::Add(Opts.LargeButtons(), B.Make<TQMVActionOptions>());

  TAppMenuItems& M = R.ApplicationMenu();
  // The caller's action is preferred, and the built-in one is made just when there is none, so no
  // spare open action is left in the list.
  M.Add().SetAction(AOpen ? AOpen : B.Make<TQMVActionFileOpen>());
  if (ASave) M.Add().SetAction(ASave);
  TAppMenuItem& Print = M.Add();
  Print.SetAction(B.Make<TQMVActionPrint>());
  Print.Separator = true;
  TAppMenuItem& Recent = M.Add();
  // This item has no action, so its caption is set directly.
  Recent.Caption = u"Recent files";
  Recent.ShowMRU = true;
  // Selects Home. It comes last because the page must exist by then, and because index 0 is the
  // File tab.
  R.SetSelectedPageIndex(1);
}

}  // namespace qmv
