unit Shapes;

{$mode objfpc}{$H+}

interface

uses
  Classes, SysUtils;

type
  { TShape: the base of every figure { nested } still comment }
  TShape = class(TObject)
  private
    FName: string;
    FSize: Integer;
    procedure SetSize(AValue: Integer);
  protected
    function GetArea: Double; virtual; abstract;
  public
    constructor Create(const AName: string);
    property Name: string read FName write FName;
    property Size: Integer read FSize write SetSize default 1;
    property Area: Double read GetArea;
  end;

  TShapeClass = class of TShape;

  TPoint3 = record
    X, Y, Z: Single;
  end;

const
  Digits = ['0'..'9'];
  CrLf = #13#10;
  Mask = $FF00 or %1010 or &17;

implementation

{$IFDEF DEBUG}
var
  Trace: Boolean = True;
{$ELSE}
var
  Trace: Boolean = False;
{$ENDIF}

{%region 'helpers' /fold}
procedure Log(const S: string);
  procedure Write1(const T: string);
  begin
    if Trace then WriteLn(T);
  end;
var
  read: Integer;
begin
  read := 0;
  Write1(S + ' it''s done');
end;
{%endregion}

constructor TShape.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
  FSize := 1..10;
end;

procedure TShape.SetSize(AValue: Integer);
var
  end_x, END1: Integer;
begin
  case AValue of
    0, 1: FSize := 1;
    2..9: begin
      FSize := AValue;
    end;
  else
    FSize := 10;
  end;
  try
    end_x := FSize div 2;
  finally
    END1 := 3.5e2;
  end;
end;

function Swap(X: LongWord): LongWord; assembler;
asm
  mov eax, X
  bswap eax // swap bytes
end;

(* a comment (* nested *) over
   two lines *)
// line one
// line two
end.
