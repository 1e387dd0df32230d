#pragma once
// The setters of annotations and of their texts, from one table: each
// setter's name, its argument kinds and the annotation kinds it applies to.
// A setter keeps its value on the entity as a user attribute keyed by the
// setter's name and its indices ("setLeaderColour 0"); setting it again
// replaces the value.  setTextHeight (declared beside the table) also gives the
// entity's own text height.  The adders count (addLeader, addToleranceCompartment,
// addItem) or append (addReference, setLeaderReference) and indexed setters
// take only indices made by their adder (JTK_E_NOT_FOUND); a setter of
// another kind answers JTK_E_WRONG_TYPE; a refused call changes nothing.
//
// Argument kinds: I int, F float, S text, P point (three floats); a leading
// L, C or T is a leader, compartment or text item index; C2 and C3 are a
// compartment with a datum (0..2) and a datum with its 0; V no argument.
// Kinds: D dimension, N note, DF datum feature symbol, DT datum target,
// F feature control frame, SF surface finish.

// clang-format off
#define JTK_PMI_ANNOTATION_SETTERS(X)                                                                     \
  X(setBlanked, I, ALL) X(setBold, I, ALL) X(setItalic, I, ALL) X(setAccountabilityId, I, ALL)          \
  X(setFont, S, ALL) X(setCommaAsDecimal, I, ALL) X(setUnits, I, ALL) X(setTextAspect, F, ALL)          \
  X(setLineFactor, F, ALL) X(setSpaceFactor, F, ALL) X(setTextColour, S, ALL)  \
  X(setTextThickness, I, ALL) X(setJustification, I, ALL) X(setTextOrigin, P, ALL)                      \
  X(setTextDirection, P, ALL) X(setOutlineType, I, ALL) X(setAttachmentType, I, ALL)                    \
  X(addLeader, VL, ALL) X(setLeaderColour, LS, ALL) X(setLeaderTerminator, LP, ALL)                      \
  X(setLeaderLineThickness, LI, ALL) X(setLeaderLineType, LI, ALL) X(setLeaderArrowPlacement, LI, ALL)  \
  X(setLeaderArrowLineThickness, LI, ALL) X(setLeaderArrowLineType, LI, ALL)                            \
  X(setLeaderArrowColour, LS, ALL) X(setLeaderArrowType, LI, ALL) X(setLeaderArrowAngle, LF, ALL)       \
  X(setLeaderArrowLength, LF, ALL) X(setLeaderStubLength, LF, ALL) X(setLeaderStubDirection, LI, ALL)   \
  X(setStandard, I, D | SF) X(setPrecision, I, D | SF) X(setLowerDelta, F, D | SF)                     \
  X(setUpperDelta, F, D | SF) X(setZeroToleranceDisplay, I, D | SF) X(setToleranceLeadingZero, I, D | SF) \
  X(setToleranceTrailingZero, I, SF) X(setType, I, D | DT | SF) X(setAllAround, I, F | SF)              \
  X(setLabel, S, DF | DT)                                                                               \
  X(setBasic, I, D) X(setProjected, I, D) X(setDocumentation, I, D) X(setIsReference, I, D)             \
  X(setValue, F, D) X(setAngleFormat, I, D) X(setDimensionTrailingZero, I, D) X(setDualPrecision, I, D) \
  X(setDualTolerancePrecision, I, D) X(setDualUnits, S, D) X(setTolerancePrecision, I, D)               \
  X(setToleranceDisplay, I, D) X(setDimensionLeadingZero, I, D) X(setLeaderRadiusToCentre, LF, D)       \
  X(setLeaderDotDiameter, LF, D) X(setLeaderLineTextGap, LF, D) X(setLeaderExtensionLineColour, LS, D)  \
  X(setLeaderExtensionLineExtension, LF, D) X(setLeaderExtensionLineType, LI, D)                        \
  X(setLeaderExtensionLineGap, LF, D) X(setLeaderExtensionLineThickness, LI, D)                         \
  X(setIdentifier, S, N) X(setRevision, S, N) X(setIndividuallyApplied, I, DF)                          \
  X(setMovable, I, DT) X(setIndex, I, DT) X(setInnerDiameter, F, DT) X(setDiameter, F, DT)              \
  X(setLength, F, DT) X(setWidth, F, DT)                                                                \
  X(setMaxBonus, I, F) X(setProfileType, I, F) X(setProfileValue, F, F) X(setCharacteristic, I, F)      \
  X(addToleranceCompartment, VC, F) X(setToleranceCompartmentValue, CS, F)                              \
  X(setToleranceCompartmentPrecision, CI, F) X(setToleranceCompartmentProjected, CI, F)                 \
  X(setToleranceCompartmentTangentPlane, CI, F) X(setToleranceCompartmentZoneShape, CI, F)              \
  X(setToleranceCompartmentModifier, CI, F) X(addToleranceCompartmentStatistical, C, F)                 \
  X(addToleranceCompartmentFreeState, C, F) X(addToleranceCompartmentDatum, C2, F)                      \
  X(addToleranceCompartmentDatumFreeState, C3, F) X(setToleranceCompartmentDatumLabel, C3S, F)          \
  X(setToleranceCompartmentDatumModifier, C3I, F)                                                       \
  X(setModifier, I, SF) X(setBottomExtensionLine, I, SF) X(setInvertText, I, SF)                        \
  X(setMaxRoughness, S, SF) X(setMinRoughness, S, SF) X(setMachiningAllowance, S, SF)                   \
  X(setWavinessHeight, S, SF) X(setRoughnessCutoff, S, SF) X(setRoughnessSpacing, S, SF) X(setLay, I, SF)

#define JTK_PMI_TEXT_SETTERS(X)                                                                           \
  X(setItemFormat, TI, ALL) X(setItemTextHeight, TF, ALL) X(setItemFont, TS, ALL) X(setItemBold, TI, ALL) \
  X(setItemSpaceFactor, TF, ALL) X(setItemLineFactor, TF, ALL) X(setItemItalic, TI, ALL)                \
  X(setItemItalicAngle, TF, ALL) X(setItemTextColour, TS, ALL) X(setItemTextAspect, TF, ALL)            \
  X(setItemSymbol, TI, ALL) X(setItemOutlineType, TI, ALL) X(setItemLanguage, TS, ALL)                  \
  X(setItemTextThickness, TI, ALL) X(setItemUnderline, TI, ALL)
// clang-format on

// The declaration of a setter by its argument kinds.
#define JTK_PMI_ARGS_I int value
#define JTK_PMI_ARGS_F float value
#define JTK_PMI_ARGS_S const JtkString& value
#define JTK_PMI_ARGS_P const float value[3]
#define JTK_PMI_ARGS_VL
#define JTK_PMI_ARGS_VC
#define JTK_PMI_ARGS_LI int index, int value
#define JTK_PMI_ARGS_LF int index, float value
#define JTK_PMI_ARGS_LS int index, const JtkString& value
#define JTK_PMI_ARGS_LP int index, const float value[3]
#define JTK_PMI_ARGS_CI int index, int value
#define JTK_PMI_ARGS_CS int index, const JtkString& value
#define JTK_PMI_ARGS_C int index
#define JTK_PMI_ARGS_C2 int index, int datum
#define JTK_PMI_ARGS_C3 int index, int datum, int zero
#define JTK_PMI_ARGS_C3I int index, int datum, int zero, int value
#define JTK_PMI_ARGS_C3S int index, int datum, int zero, const JtkString& value
#define JTK_PMI_ARGS_TI int index, int value
#define JTK_PMI_ARGS_TF int index, float value
#define JTK_PMI_ARGS_TS int index, const JtkString& value
#define JTK_PMI_DECLARE(name, args, kinds) int name(JTK_PMI_ARGS_##args);
