/*
 * Holds the chart's account codes as string constants, plus two ordered groups built from them for
 * the cash book and the profit and loss. Being inline, each constant has a single definition
 * across translation units.
 */
#pragma once
// The chart's account codes the program posts to or reads by name. A code
// appears as a literal here and in the chart only; everything else names it.
namespace velmora::finance::code {

// Each code is a C string. Comparing two codes with == compares pointers, so comparing their
// contents needs std::string or strcmp.
inline constexpr const char* kCash = "1000";
inline constexpr const char* kBank = "1010";
inline constexpr const char* kWallet = "1020";
inline constexpr const char* kReceivables = "1100";
inline constexpr const char* kStaffAdvances = "1150";
// kFeedInStore and kMedicineInStore are the balances the period read reports as stock in store,
// converted from cents.
inline constexpr const char* kFeedInStore = "1200";
inline constexpr const char* kMedicineInStore = "1210";
inline constexpr const char* kFodderStock = "1220";
inline constexpr const char* kGrowingCrops = "1230";
inline constexpr const char* kDairyHerd = "1400";
inline constexpr const char* kYoungStock = "1410";
inline constexpr const char* kPayables = "2000";
inline constexpr const char* kBuyerAdvances = "2100";
inline constexpr const char* kLoansFromPeople = "2200";
// kCapital takes the difference of the opening balances. The period test expects 4000 debited here
// when cash of 1000 and a bank loan of 5000 are entered.
inline constexpr const char* kCapital = "3000";
inline constexpr const char* kDrawings = "3100";
inline constexpr const char* kRetainedEarnings = "3900";
inline constexpr const char* kMilkSales = "4000";
inline constexpr const char* kManureSales = "4200";
inline constexpr const char* kOtherIncome = "4900";
inline constexpr const char* kConcentrate = "5000";
inline constexpr const char* kKhal = "5010";
inline constexpr const char* kFodder = "5020";
inline constexpr const char* kOwnFodder = "5030";
inline constexpr const char* kMinerals = "5040";
inline constexpr const char* kFeedLoss = "5050";
inline constexpr const char* kVet = "5100";
inline constexpr const char* kBreeding = "5110";
inline constexpr const char* kWages = "5200";
inline constexpr const char* kDiesel = "5300";
inline constexpr const char* kElectricity = "5310";
inline constexpr const char* kRepairs = "5400";
inline constexpr const char* kRent = "6000";
inline constexpr const char* kOtherExpense = "6900";

// This second group is not merged into the first group's numeric order, so a search for a code has
// to cover both groups.
inline constexpr const char* kTaxDeducted = "1160";
inline constexpr const char* kMachinery = "1500";
inline constexpr const char* kBuildings = "1510";
inline constexpr const char* kLand = "1520";
inline constexpr const char* kAccumulatedDepreciation = "1590";
// kBankLoans is where an opening bank_loan amount is credited; the period test expects code 2300
// on the credit side.
inline constexpr const char* kBankLoans = "2300";
inline constexpr const char* kMilkIncentives = "4010";
inline constexpr const char* kAnimalSales = "4100";
inline constexpr const char* kHerdGrowth = "4300";
inline constexpr const char* kGainOnSale = "4400";
inline constexpr const char* kCropSales = "4500";
inline constexpr const char* kGrainSales = "4510";
inline constexpr const char* kStrawSales = "4520";
inline constexpr const char* kCropLoss = "5060";
inline constexpr const char* kFeedStoreChange = "5090";
inline constexpr const char* kMedicineStoreChange = "5190";
inline constexpr const char* kMilkTransport = "5600";
inline constexpr const char* kMilkDeductions = "5610";
inline constexpr const char* kDepreciation = "6300";
inline constexpr const char* kAnimalDeaths = "6400";
inline constexpr const char* kLossOnSale = "6410";

// The money the farm holds, in the order the cash book shows them.
inline constexpr const char* kMoneyAccounts[] = {kCash, kBank, kWallet};
// The feed costs the profit and loss sets against milk.
inline constexpr const char* kFeedCosts[] = {kConcentrate, kKhal, kFodder, kOwnFodder, kMinerals, kFeedLoss};

}  // namespace velmora::finance::code
