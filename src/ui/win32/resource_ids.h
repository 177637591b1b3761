#pragma once

// Resource and control ids of the Windows program; shared by the resource script
// and the dialog procedures.

#define IDD_MAIN 101
#define IDI_PROGRAM 102
#define IDD_QIF_ACCOUNT_TYPES 105

// Main dialog
#define IDC_EXIT 1001
#define IDC_BACKUP_FOLDER 1002
#define IDC_BROWSE 1003
#define IDC_FROM_DATE 1006
#define IDC_TO_DATE 1007
#define IDC_ACCOUNT 1008
#define IDC_CLEARED_ONLY 1009
#define IDC_RECONCILED_ONLY 1010
#define IDC_DATE_FORMAT 1011
#define IDC_TIME_FORMAT 1012
#define IDC_DECIMAL_SYMBOL 1013
#define IDC_CSV_EXPORT 1014
#define IDC_QIF_EXPORT 1017
#define IDC_OPENING_BALANCE 1027

// QIF account type dialog
#define IDC_QIF_ACCOUNTS 1022
#define IDC_QIF_TYPES 1023
#define IDC_QIF_EXPORT_FILE 1024
#define IDC_QIF_CANCEL 1025
