// The implementation map: which routine of the value stack serves each
// function identifier of the table. Identifiers without a routine give #N/A.
#include "formula/XLSEvaluator.h"
#include "formula/XLSFuncTable.h"

namespace qmv {

// Routines work on FStack, where the arguments lie and the result is left. N is the argument count
// of this call and goes to the routines that need it. Where several identifiers share a routine,
// either AFuncId or constant flags tell it which variant to compute, so a new identifier in such a
// group must also be known to the routine.
void TXLSEvaluator::Run(int32_t AFuncId, int32_t N) {
  TValueStack& s = FStack;
  switch (AFuncId) {
    // Logical and information
    case 1: return s.DoIf(N);
    case 2: case 3: case 105: case 126: case 127: case 128: case 129: case 130: case 131: case 190: case 198:
      return s.DoIs(AFuncId);
    // Here the error is the regular result, not a failure; it is the same value the default case
    // gives.
    case 10: return s.Push(errNA);
    case 34: return s.Push(true);
    case 35: return s.Push(false);
    case 36: return s.DoBoolean(N, true);
    case 37: return s.DoBoolean(N, false);
    // The negated value is pushed only when a boolean could be popped; otherwise this case pushes
    // nothing itself. The braces confine b, since later case labels may not jump past its
    // initialisation.
    case 38: {
      bool b = false;
      if (s.PopResBoolean(b)) s.Push(!b);
      return;
    }
    case 86: return s.DoType();
    case 244: return s.DoInfo();
    case 261: return s.DoError_Type();
    case 839: return s.DoIferror();
    // Criteria
    case 345: return s.DoSumif(N);
    // The -1 stands in place of the argument count. A real count is not negative, so the routine
    // can tell this use from the one above.
    case 346: return s.DoSumif(-1);  // COUNTIF
    // Statistical aggregates
    case 0: return s.Push(static_cast<double>(s.DoCount(N)));
    case 5: return s.DoAverage(N, false);
    case 361: return s.DoAverage(N, true);
    // The two flags vary independently: the first is true for 7 and 362, the second for 362 and
    // 363. Swapping them would exchange 7 and 363 and leave 6 and 362 unchanged.
    case 6: return s.DoMaxMin(N, false, false);
    case 7: return s.DoMaxMin(N, true, false);
    case 362: return s.DoMaxMin(N, true, true);
    case 363: return s.DoMaxMin(N, false, true);
    // Paired labels such as 12 and 819 are two identifiers for one calculation. The flags follow
    // the same pattern in DoStDev and DoVar: 12 and 46 pass false, false; 366 and 367 true, false;
    // 193 and 194 false, true; 364 and 365 true, true.
    case 12: case 819: return s.DoStDev(N, false, false);
    case 366: return s.DoStDev(N, true, false);
    case 193: case 820: return s.DoStDev(N, false, true);
    case 364: return s.DoStDev(N, true, true);
    case 46: case 821: return s.DoVar(N, false, false);
    case 367: return s.DoVar(N, true, false);
    case 194: case 822: return s.DoVar(N, false, true);
    case 365: return s.DoVar(N, true, true);
    case 169: return s.DoCounta(N);
    case 347: return s.DoCountblank();
    case 269: return s.DoAveDev(N);
    case 318: return s.DoDevSq(N);
    case 319: return s.DoGeomean(N);
    case 320: return s.DoHarmean(N);
    case 322: return s.DoKurt(N);
    case 323: return s.DoSkew(N);
    case 283: return s.DoFisher();
    case 284: return s.DoFisherInv();
    case 297: return s.DoStandardize();
    case 344: return s.DoSubtotal(N);
    case 818: return s.DoAggregate(N);
    // Mathematical
    case 4: return s.DoSum(N);
    case 183: return s.DoProduct(N);
    case 197: return s.DoTrunc(N);
    // Shares the routine of 197 but passes a constant 2 instead of N, so it takes the two-argument
    // path whatever count the call carries.
    case 213: return s.DoTrunc(2);
    case 212: return s.DoRoundUp();
    case 228: return s.DoSumProduct(N);
    case 321: return s.DoSumsq(N);
    // The mode does not follow the order of the identifiers: 304 is mode 0, 305 is mode 1 and 303
    // is mode 2.
    case 304: return s.DoSumXY(0);
    case 305: return s.DoSumXY(1);
    case 303: return s.DoSumXY(2);
    case 285: return s.DoFloor();
    case 288: return s.DoCeiling();
    case 830: case 840: return s.DoCeilingFloorPrecise(N, true);
    case 837: return s.DoCeilingFloorPrecise(N, false);
    case 298: return s.DoOdd();
    case 279: return s.DoEven();
    case 337: return s.DoPower();
    case 354: return s.DoRoman(N);
    case 381: return s.DoQuotient();
    case 27: return s.DoRound();
    case 39: return s.DoMod();
    case 109: return s.DoLog(N);
    case 184: return s.DoFact();
    case 276: return s.DoCombin();
    case 299: return s.DoPermut();
    // The literal has more digits than a double can hold, so it rounds to the double nearest to
    // pi.
    case 19: return s.Push(3.14159265358979323846);
    case 63: {
      // The result changes without any change of arguments, so the evaluation is marked volatile.
      // Run sets this mark but does not clear it, so one such call marks the evaluator even when
      // later calls are not volatile.
      FVolatile = true;
      return s.Push(s.Random());
    }
    case 15: case 16: case 17: case 18: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 97:
    case 98: case 99: case 229: case 230: case 231: case 232: case 233: case 234: case 342: case 343:
      // One routine serves the whole group and selects the function by AFuncId.
      return s.DoMath1(AFuncId);
    // Order and paired statistics
    case 227: return s.DoMedian(N);
    case 330: case 823: return s.DoMode(N);
    case 326: return s.DoSmallLarge(false);
    case 325: return s.DoSmallLarge(true);
    case 328: case 824: return s.DoPercentile();
    case 327: case 825: return s.DoQuartile();
    case 329: case 860: return s.DoPercentRank(N);
    case 216: case 862: return s.DoRank(N);
    case 331: return s.DoTrimMean();
    case 317: return s.DoProb(N);
    case 307: case 312: case 313: case 315: case 311: case 309: case 314: case 308: case 834: case 852:
      return s.DoPaired(AFuncId);
    // Text
    case 32: case 211: case 112: case 113: case 114: case 118: case 111: case 121: case 162:
      return s.DoText1(AFuncId);
    case 115: case 208: return s.DoLeftRight(N, true);
    case 116: case 209: return s.DoLeftRight(N, false);
    case 31: case 210: return s.DoMid();
    case 30: return s.DoRept();
    case 117: return s.DoExact();
    case 13: return s.DoFixedDollar(N, true);
    case 14: return s.DoFixedDollar(N, false);
    case 336: return s.DoConcatenate(N);
    case 119: case 207: return s.DoReplace();
    case 82: case 206: return s.DoSearch(N, false);
    case 124: case 205: return s.DoSearch(N, true);
    case 120: return s.DoSubstitute(N);
    case 48: return s.DoText();
    case 33: return s.DoValue();
    case 359: return s.DoHyperlink(N);
    // Date and time
    case 65: FVolatile = true; return s.DoDate();
    case 66: FVolatile = true; return s.DoTime();
    case 67: case 68: case 69: case 71: case 72: case 73:
      FVolatile = true;
      return s.DoExtractDateTime(AFuncId, N);
    case 70: return s.DoExtractDateTime(AFuncId, N);
    case 220: return s.DoDays360(N);
    case 873: return s.DoEDate();
    case 869: return s.DoEOMonth();
    case 870: return s.DoYearfrac(N);
    case 866: return s.DoWorkday(N);
    case 867: return s.DoNetWorkdays(N);
    // The clock is the input here, as the random source is for 63, hence the volatile mark.
    case 74: FVolatile = true; return s.DoNow(false);
    case 221: FVolatile = true; return s.DoNow(true);
    case 140: return s.DoDateValue(false);
    case 141: return s.DoDateValue(true);
    // Lookup and reference
    case 28: return s.DoLookup(N);
    case 64: return s.DoMatch(N);
    case 101: return s.DoHVLookup(N, false);
    case 102: return s.DoHVLookup(N, true);
    case 100: return s.DoChoose(N);
    case 78: return s.DoOffset(N);
    case 219: return s.DoAddress(N);
    case 75: return s.DoAreas();
    case 76: return s.DoRowsColumns(true);
    case 77: return s.DoRowsColumns(false);
    case 29: return s.DoIndex(N);
    case 8: return s.DoRowColumn(N, true);
    case 9: return s.DoRowColumn(N, false);
    // The one case served by the evaluator's own method instead of a routine of the stack.
    case 148: return DoIndirect(N);
    // Financial
    case 11: return s.DoNPV(N);
    case 56: case 57: case 58: case 59: case 60: return s.DoAnnuity(AFuncId, N);
    case 167: return s.DoIPMT(N, false);
    case 168: return s.DoIPMT(N, true);
    case 350: return s.DoISPMT();
    case 62: return s.DoIRR(N);
    case 61: return s.DoMIRR();
    case 871: return s.DoXIRR(N);
    case 872: return s.DoXNPV();
    case 142: return s.DoSLN();
    case 143: return s.DoSYD();
    case 247: return s.DoDB(N);
    case 144: return s.DoDDB(N);
    case 222: return s.DoVDB(N);
    case 868: return s.DoAccrInt(N);
    // A result is pushed even for an unknown identifier, so the formula goes on with an error
    // value instead of lacking an operand.
    default: return s.Push(errNA);
  }
}

}  // namespace qmv
